/*
 * Shows the player a difference that is not found yet: a ring on each play picture and a line
 * between the two. A press enters at btnHint, which checks the stock and snaps the zoom back;
 * callHint follows a moment later, places the rings and takes one from the stock. followRings
 * works out the line from where the rings are now, so it must run again after the pictures move.
 * The stock is kept in the preferences, and the level's objects and state are reached through
 * m_level. The tutorial's pinch hands pick their difference by the same search.
 */
#include "play/Hints.h"

#include "core/GameScreens.h"
#include "core/ObjectOps.h"
#include "core/Prefs.h"
#include "core/ProgressKeys.h"
#include "platform/Component.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "play/LevelInPlay.h"
#include "play/SoundManager.h"
#include "services/AdsManager.h"

#include <cmath>

namespace spotdiff {

namespace {

// The first marker whose difference is not found yet, in tree order.
GameObject* firstUnfoundMarker(Scene& scene)
{
    // A marker at alpha 1 counts as found, so one that is meant to be hinted must stay below it.
    for (GameObject* marker : scene.findAllWithTag("DiffButton"))
        if (alphaOf(*marker) != 1)
            return marker;
    return nullptr;
}

// The pinch hand's caption stays inside the picture it is shown on, wherever the difference
// lies: pushed in from a side edge, and put above the fingers when it would drop off the bottom.
void keepCaptionInside(GameObject& hand)
{
    GameObject* caption = hand.findChild("PinchLabel");
    // Two levels up from the hand: first the picture's content, then the frame that clips it.
    GameObject* frame = hand.parent() ? hand.parent()->parent() : nullptr;
    if (!caption || !frame)
        return;
    constexpr float kMargin = 16;
    Rect inside = frame->worldBounds();
    Rect bounds = caption->worldBounds();
    Vec2 shift;
    // Mirrors the caption across the hand: with the hand at 100 and the caption's centre at 40 it
    // moves up by 120 to 160.
    if (bounds.y < inside.y + kMargin)
        shift.y = 2 * (hand.worldPosition().y - bounds.center().y);
    if (bounds.x < inside.x + kMargin)
        shift.x = inside.x + kMargin - bounds.x;
    else if (bounds.x + bounds.w > inside.x + inside.w - kMargin)
        shift.x = inside.x + inside.w - kMargin - (bounds.x + bounds.w);
    caption->setWorldPosition(caption->worldPosition() + shift);
}

} // namespace

void Hints::btnHint()
{
    GameScreens& s = m_level.screens();
    if (SoundManager* sm = m_level.sounds())
        SoundManager::play(sm->Click);
    if (prefs::getInt(keys::kHintCounter) <= 0 && !m_level.isTutorial) {
        setShown(s.HintsRewardedPopup, true);
        return;
    }
    if (shownNow(s.HintPanel) || m_level.owner().scene().findWithTag("HintAnim"))
        return; // one hint at a time
    // Zoom goes back first; callHint then reads the markers with the pictures at their plain
    // scale.
    m_level.zoom.resetZoomSnap();
    m_level.owner().invoke("callHint", 0.025f);
}

void Hints::callHint()
{
    GameScreens& s = m_level.screens();
    m_level.removeTagged("HintAnim");
    GameObject* m = firstUnfoundMarker(m_level.owner().scene());
    // No difference left, so no hint is spent; a missing twin or template below ends it uncharged
    // too.
    if (!m || !m->parent())
        return;
    GameObject* p = m->parent();
    GameObject* q = p == s.Picture1Content ? s.Picture2Content : s.Picture1Content;
    GameObject* t = q ? q->findChild(m->name()) : nullptr;
    if (!t || !s.HintAnim)
        return;
    m_level.make(*s.HintAnim, *p, m->localPosition());
    m_level.make(*s.HintAnim, *q, t->localPosition());
    setShown(s.HintPanel, true);
    // Comes after the panel is shown and both rings exist, as followRings gives up without the
    // panel and hides the line without the rings.
    followRings();
    int left = prefs::getInt(keys::kHintCounter);
    if (!m_level.isTutorial) {
        left -= 1;
        prefs::setInt(keys::kHintCounter, left);
    }
    if (left <= 0) {
        setLabel(s.HintText, "");
        setShown(s.HintAdIcon, true);
    } else {
        setLabel(s.HintText, std::to_string(left));
    }
}

void Hints::OnHintsRewardedAdShow()
{
    setShown(m_level.screens().HintsRewardedPopup, false);
    if (AdsManager::Instance)
        AdsManager::Instance->ShowRewardedVideo(AdsManager::RewardType::Hint);
}

void Hints::CloseHintsRewardedPopup()
{
    if (SoundManager* sm = m_level.sounds())
        SoundManager::play(sm->Click);
    setShown(m_level.screens().HintsRewardedPopup, false);
}

void Hints::giveHints()
{
    GameScreens& s = m_level.screens();
    // Sets the stock to three whatever it was before.
    prefs::setInt(keys::kHintCounter, 3);
    setLabel(s.HintText, "3");
    setShown(s.HintAdIcon, false);
}

void Hints::GenHandZoomAnim()
{
    GameScreens& s = m_level.screens();
    // A marker chosen earlier is kept while its reference holds, so repeated calls point at the
    // same difference.
    if (!m_level.tmpButton1.get())
        m_level.tmpButton1 = firstUnfoundMarker(m_level.owner().scene());
    GameObject* b1 = m_level.tmpButton1.get();
    if (!b1 || !s.Picture1Content || !s.Picture2Content || !s.HandPinchAnim)
        return;
    GameObject* b2 = s.Picture2Content->findChild(b1->name());
    m_level.tmpButton2 = b2;
    GameObject& hand1 = m_level.make(*s.HandPinchAnim, *s.Picture1Content, b1->localPosition());
    hand1.setName("HandZoom");
    keepCaptionInside(hand1);
    if (b2) {
        GameObject& hand2 = m_level.make(*s.HandPinchAnim, *s.Picture2Content, b2->localPosition());
        hand2.setName("HandZoom");
        keepCaptionInside(hand2);
    }
}

void Hints::followRings()
{
    GameScreens& s = m_level.screens();
    GameObject* line = s.HintPosObj;
    // Tests the panel and not the line itself, so a line hidden below can come back on a later
    // call.
    if (!line || !line->parent() || !shownNow(s.HintPanel))
        return;
    GameObject* ring1 = nullptr;
    GameObject* ring2 = nullptr;
    for (GameObject* mark : m_level.owner().scene().findAllWithTag("HintAnim")) {
        // Rings are told apart by the content they sit in, not by the order in which the search
        // finds them.
        if (mark->parent() && mark->parent() == s.Picture1Content)
            ring1 = mark;
        else if (mark->parent() && mark->parent() == s.Picture2Content)
            ring2 = mark;
    }
    // A ring is in view when its centre lies inside the clipping frame its picture sits in.
    auto inView = [](GameObject* ring) {
        // A ring reaching this point has a parent, as the loop above demands one; a null ring
        // counts as out of view.
        GameObject* frame = ring ? ring->parent()->parent() : nullptr;
        return frame && frame->worldBounds().contains(ring->worldPosition());
    };
    // Both rings must be in view, so past the return below neither pointer is null.
    bool visible = inView(ring1) && inView(ring2);
    if (line->activeSelf() != visible)
        line->setActive(visible);
    if (!visible)
        return;
    GameObject& panel = *line->parent();
    // Turned into the panel's own units, because the line's length and position are set relative
    // to the panel.
    Vec2 a = panel.worldToLocal(ring1->worldPosition());
    Vec2 b = panel.worldToLocal(ring2->worldPosition());
    Vec2 d = b - a;
    RectTransform& r = line->rect();
    // Only the length is changed, not the thickness. From (0, 0) to (100, 0) the length is 100 and
    // the rotation below -90, a quarter turn clockwise.
    r.sizeDelta.y = std::sqrt(d.x * d.x + d.y * d.y);
    // The line stands upright at rotation 0; turned so that its length runs from a to b.
    r.rotation = std::atan2(-d.x, d.y) * 180.f / 3.14159265358979f;
    // The midpoint, so that the line reaches half its length towards either ring.
    line->setLocalPosition((a + b) * 0.5f);
}

void Hints::endHint()
{
    m_level.removeTagged("HintAnim");
    setShown(m_level.screens().HintPanel, false);
}

void Hints::developerKey()
{
    if (!Services::get().developer || !Input::instance().keyDown("H"))
        return;
    prefs::setInt(keys::kHintCounter, prefs::getInt(keys::kHintCounter) + 1);
    btnHint();
}

} // namespace spotdiff
