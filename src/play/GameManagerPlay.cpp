// GameManager's level play: set-up and reset of a level, wrong taps, lives and the clock, hints and
// the tutorial's guidance, the zoom of the play pictures, and the per-frame routine.
#include "progress/GameManager.h"

#include "platform/AudioSource.h"
#include "platform/CanvasGroup.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Picture.h"
#include "platform/PreferenceStore.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/ZoomView.h"
#include "play/DownloadFile.h"
#include "play/Dragable.h"
#include "play/SoundManager.h"
#include "services/AdsManager.h"

#include <cmath>
#include <cstdio>

namespace spotdiff {

namespace {

// Read from Services at each call instead of cached; null when no store is set, which the two
// helpers below allow for.
PreferenceStore* prefs() { return Services::get().prefs; }
// Gives 0 without a store, so a caller has to treat 0 as "nothing saved"; loadLevel turns it into
// three lives.
int readInt(const std::string& key) { return prefs() ? prefs()->getInt(key) : 0; }
// The result of the write is dropped: without a store, or when setInt fails, play goes on and the
// value is simply not saved.
void writeInt(const std::string& key, int value)
{
    if (prefs())
        (void)prefs()->setInt(key, value);
}

// Takes null, so a screen object that was not bound is skipped instead of stopping the caller
// half-way.
void setShown(GameObject* o, bool shown)
{
    if (o)
        o->setActive(shown);
}

void setText(GameObject* o, const std::string& text)
{
    // Writes only on a change, because update passes the zoom labels and the clock through here
    // every frame.
    if (o && o->text() && o->text()->text() != text)
        o->text()->setText(text);
}

void setAlpha(GameObject* o, float alpha)
{
    // Does nothing on an object without a CanvasGroup; alphaOf then reads that object as 1.
    if (o && o->group())
        o->group()->alpha = alpha;
}

// Alpha doubles as the found flag of a marker: the hint searches take a marker whose alpha is not
// 1 as still to be found. A missing group therefore counts as found.
float alphaOf(const GameObject& o) { return o.group() ? o.group()->alpha : 1.f; }

// Children that are not on their way out: a reset and the next set-up can share a frame.
std::vector<GameObject*> liveChildren(GameObject* parent)
{
    std::vector<GameObject*> out;
    // A null parent gives an empty list, so callers can loop over the result without a check.
    if (parent)
        for (auto& c : parent->children())
            if (!c->destroyed())
                out.push_back(c.get());
    return out;
}

// Needs a current Layout and a GameManager instance, as both are used without a check; loadLevel
// tests the layout before its first call. The reference stays owned by the scene tree.
GameObject& make(const Template& prefab, GameObject& parent, Vec2 localPosition)
{
    GameObject& o = Layout::current()->instantiate(prefab, parent);
    GameManager::Instance->themeObject(o); // icons and hearts take the current theme
    // Position and scale are set after instantiation, so they replace whatever the template itself
    // holds.
    o.setLocalPosition(localPosition);
    o.setLocalScale(1);
    return o;
}

// The pinch hand's caption stays inside the picture it is shown on, wherever the difference
// lies: pushed in from a side edge, and put above the fingers when it would drop off the bottom.
void keepCaptionInside(GameObject& hand)
{
    GameObject* caption = hand.findChild("PinchLabel");
    // The hand is a child of the picture's content and the content a child of its frame, so two
    // steps up is the clipping area to stay inside.
    GameObject* frame = hand.parent() ? hand.parent()->parent() : nullptr;
    if (!caption || !frame)
        return;
    constexpr float kMargin = 16;
    Rect inside = frame->worldBounds();
    Rect bounds = caption->worldBounds();
    Vec2 shift;
    // World y grows upwards, so bounds.y is the lower edge. Twice the distance from the caption's
    // centre to the hand mirrors the caption across it: hand at 100, caption centre at 40 gives a
    // shift of 120 and a new centre of 160.
    if (bounds.y < inside.y + kMargin)
        shift.y = 2 * (hand.worldPosition().y - bounds.center().y);
    // At most one side is corrected, the left one first. With a frame from 0 to 400, a caption
    // starting at -10 moves by 26 to start at 16; one ending at 410 moves by -26 to end at 384.
    if (bounds.x < inside.x + kMargin)
        shift.x = inside.x + kMargin - bounds.x;
    else if (bounds.x + bounds.w > inside.x + inside.w - kMargin)
        shift.x = inside.x + inside.w - kMargin - (bounds.x + bounds.w);
    caption->setWorldPosition(caption->worldPosition() + shift);
}

} // namespace

// =============================================================================================
// Wiring
// =============================================================================================

void GameManager::bindPlayActions()
{
    // The strings are the link between the screen and this code. "StartPlaying" and "callHint" are
    // also passed to invoke, by loadLevel and btnHint, so keep the spelling the same in both
    // places.
    bindAction("WrongDifference", [this] { WrongDifference(); });
    bindAction("StartPlaying", [this] { StartPlaying(); });
    bindAction("btnHint", [this] { btnHint(); });
    bindAction("callHint", [this] { callHint(); });
    bindAction("_____OnHintsRewardedAdShow", [this] { OnHintsRewardedAdShow(); });
    bindAction("CloseHintsRewardedPopup", [this] { CloseHintsRewardedPopup(); });
    bindAction("rewardExtraLive", [this] { rewardExtraLive(); });
    bindAction("rewardExtraTime", [this] { rewardExtraTime(); });
    bindAction("MovePicture1", [this] { MovePicture1(); });
    bindAction("MovePicture2", [this] { MovePicture2(); });
    bindAction("resetZoom", [this] { resetZoom(); });
    // FIXME: the Next button of the daily completion panel belongs to the daily-challenge work; until
    // it binds its own, leaving goes back to the main menu.
    if (!hasAction("btnNextDailyChallenge"))
        bindAction("btnNextDailyChallenge", [this] {
            // ResetGameplay leaves the game panel, the menu and the tutorial flags as they are, so
            // they are switched here. Clearing tut lets the zoom step run again in a later
            // tutorial.
            ResetGameplay();
            setShown(GameplayPanel, false);
            setShown(MainMenu, true);
            isTutorial = false;
            if (_dragable)
                _dragable->tut = false;
        });
}

void GameManager::declarePlayFields(FieldBinder& binder)
{
    // Pairs a name with the address of a member, so that the binder can fill the member in. The
    // two may differ: "ContentPic1" fills Picture1Content. A new screen object needs a row here as
    // well as its member.
    for (auto [name, field] : std::initializer_list<std::pair<const char*, GameObject**>> {
             {"Picture1", &Picture1},
             {"ContentPic1", &Picture1Content},
             {"Picture2Content", &Picture2Content},
             {"Picture2DiffImage", &Picture2DiffImage},
             {"LCPictureContent1", &LCPictureContent1},
             {"LCPictureContent2", &LCPictureContent2},
             {"DiffIconParent", &DiffIconParent},
             {"HeartsParent", &HeartsParent},
             {"Lives", &Lives},
             {"Timer", &Timer},
             {"RemainingTimeText", &RemainingTimeText},
             {"DiffCountText", &DiffCountText},
             {"LevelNumberTextGP", &LevelNumberTextGP},
             {"HintCounterBG", &HintCounterBG},
             {"TopNotch", &TopNotch},
             {"HintPanel", &HintPanel},
             {"HintPosObj", &HintPosObj},
             {"HintsRewardedPopup", &HintsRewardedPopup},
             {"ZoomText1", &ZoomText1},
             {"ZoomText2", &ZoomText2},
             {"FillCounterTextLC", &FillCounterTextLC},
             {"LevelCompleteCounterSlider", &LevelCompleteCounterSlider},
             // Declared with the screens' fields; bound here as well, as they are game-screen objects.
             {"GameplayPanel", &GameplayPanel},
             {"ExitLevelPanel", &ExitLevelPanel},
             {"LevelCompletePanel", &LevelCompletePanel},
             {"LevelCompletePanelDailyChallenge", &LevelCompletePanelDailyChallenge},
             {"GameOverPanelLives", &GameOverPanelLives},
             {"GameOverPanelTime", &GameOverPanelTime},
             {"soundManager", &soundManager},
             {"HintText", &HintText},
             {"HintAdIcon", &HintAdIcon},
         })
        binder.object(name, *field);
    // Templates go through a table of their own, since they are bound with prefab and not object;
    // make later instantiates them.
    for (auto [name, field] : std::initializer_list<std::pair<const char*, const Template**>> {
             {"DifferenceButton", &DifferenceButton},
             {"DiffIconPrefab", &DiffIconPrefab},
             {"HeartsPrefab", &HeartsPrefab},
             {"HandClickAnim", &HandClickAnim},
             {"HandPinchAnim", &HandPinchAnim},
             {"WrongIcon", &WrongIcon},
             {"TimerMinusAnim", &TimerMinusAnim},
             {"HintAnim", &HintAnim},
             {"DiffEffect", &DiffEffect},
             {"CoinsParticlesPrefab", &CoinsParticlesPrefab},
         })
        binder.prefab(name, *field);
    binder.color("TopNotchColor", TopNotchColor);
    binder.color("TopLevelFinishColor", TopLevelFinishColor);
}

void GameManager::awakePlay()
{
    setProcess(true);
    // May still be null at this point, which is why later code falls back to
    // DownloadFile::Instance.
    _downloader = DownloadFile::Instance;
    _dragable = Picture1Content ? Picture1Content->getComponent<Dragable>() : nullptr;
    // Each pan of the first picture is copied to the second. The listener is appended, so a second
    // awakePlay would add it twice, and it holds this, so the manager must outlive the view.
    if (Picture1)
        if (auto* zoom = Picture1->getComponent<ZoomView>())
            zoom->onMoved.push_back([this] { MovePicture2(); });
    // The rewards are registered here and the ad buttons merely ask for a video. Without an
    // AdsManager at this moment no grant is registered.
    if (AdsManager* ads = AdsManager::Instance) {
        ads->setGrant(AdsManager::RewardType::MoreLiveGP, [this] { giveExtraLive(); });
        ads->setGrant(AdsManager::RewardType::MoreTimeGP, [this] { giveExtraTime(); });
        ads->setGrant(AdsManager::RewardType::Hint, [this] { giveHints(); });
    }
}

SoundManager* GameManager::sounds() const
{
    // Looked up at each call, and null when the object or its component is missing; callers test
    // it before they play a sound.
    return soundManager ? soundManager->getComponent<SoundManager>() : nullptr;
}

// =============================================================================================
// Set-up and reset
// =============================================================================================

Status GameManager::showLevelPictures(const std::filesystem::path& picture, const std::filesystem::path& differences)
{
    // Loads both files before it touches a screen object, so a failed load leaves the pictures on
    // show as they were.
    RenderBackend* render = Services::get().render;
    if (!render)
        return Status::failure("no renderer to show pictures with");
    // One decode each, side by side: the four pictures of a level share one texture.
    const std::filesystem::path files[2] = {picture, differences};
    auto loaded = render->loadPictures({picture, differences});
    // Checked before the loops below, which index loaded by the two file positions.
    if (loaded.size() != 2)
        return Status::failure("the renderer loaded " + std::to_string(loaded.size()) + " of 2 pictures");
    PicturePtr shown[2]; // owning what did load, so that a failure releases it
    for (size_t i = 0; i < 2; ++i)
        if (loaded[i].ok())
            shown[i] = std::make_shared<Picture>(render, loaded[i].value(), files[i].stem().string());
    // The first error is reported; a picture that did load is released when shown goes out of
    // scope.
    for (const auto& result : loaded)
        if (!result.ok())
            return Status::failure(result.error());
    // The plain picture goes to both play pictures and both completion pictures. The second file
    // is laid over the second play picture alone.
    for (GameObject* o : {Picture1Content, Picture2Content, LCPictureContent1, LCPictureContent2})
        if (o && o->image())
            o->image()->setPicture(shown[0]);
    if (Picture2DiffImage && Picture2DiffImage->image())
        Picture2DiffImage->image()->setPicture(shown[1]);
    return Status::success();
}

// Expects ServerData to hold the level's record already and the previous level to have been
// cleared by ResetGameplay: markers, hearts and FoundDiffCount are built upon, not reset here.
void GameManager::loadLevel(int levelNumber)
{
    Layout* layout = Layout::current();
    DownloadFile* downloader = _downloader ? _downloader : DownloadFile::Instance;
    if (!layout || !downloader || !DifferenceButton) {
        logError("loadLevel: the game screen is not wired (layout, positions record or marker template missing)");
        return;
    }
    // A reference to the downloader's own record, not a copy, so nothing called from here may
    // clear or replace ServerData.
    const DownloadFile::LevelsList& record = downloader->ServerData;

    // 1. Four markers per difference: both play pictures, both completion pictures.
    for (const DownloadFile::LevelsData& entry : record.levelsData) {
        auto x = DownloadFile::parseCoordinate(entry.x);
        auto y = DownloadFile::parseCoordinate(entry.y);
        // A position that does not parse ends the set-up here, before the counter, the panels and
        // the start of play.
        if (!x.ok() || !y.ok()) {
            logError("loadLevel: a difference position " + (x.ok() ? y.error() : x.error()));
            return;
        }
        Vec2 at {x.value(), y.value()};
        // The name is the key that ties the copies of one difference together: callHint and
        // GenHandZoomAnim find the twin on the other picture by it. Two differences at the same
        // position would share a name.
        std::string name = DownloadFile::formatCoordinate(at.x) + "_" + DownloadFile::formatCoordinate(at.y);
        GameObject* onPicture[2] = {nullptr, nullptr};
        int index = 0;
        // The order matters: slots 0 and 1 are the play pictures, slots 2 and 3 the completion
        // pictures.
        for (GameObject* parent : {Picture1Content, Picture2Content, LCPictureContent1, LCPictureContent2}) {
            if (parent) {
                GameObject& marker = make(*DifferenceButton, *parent, at);
                marker.setName(name);
                // Completion markers are shown at once. Alpha 1 also keeps them out of the hint
                // searches, which go through the same tag.
                if (index >= 2)
                    setAlpha(&marker, 1);
                else
                    onPicture[index] = &marker;
            }
            // Counted for a missing parent too, so that the remaining pictures keep their slots.
            ++index;
        }
        // The counter goes down once per difference, not per hand: with handCounter at 2, the
        // first two differences get a hand on both play pictures. The hands are siblings of the
        // markers, placed at the same local position.
        if (isTutorial && handCounter > 0 && HandClickAnim) {
            for (GameObject* marker : onPicture)
                if (marker)
                    make(*HandClickAnim, *marker->parent(), marker->localPosition());
            --handCounter;
        }
    }
    // 2-6. Counter, hearts, icons.
    DiffCount = static_cast<int>(record.levelsData.size());
    LivesCount = readInt("Number_of_lives");
    if (LivesCount < 1)
        LivesCount = 3; // a stored value below one would leave no heart to lose
    if (HeartsParent && HeartsPrefab) {
        for (int i = 0; i < LivesCount; ++i)
            make(*HeartsPrefab, *HeartsParent, {});
        layOutRow(HeartsParent, 96);
    }
    // FoundDiffCount is 0 after a reset, so a level with five differences opens at "0/5".
    setText(DiffCountText, std::to_string(FoundDiffCount) + "/" + std::to_string(DiffCount));
    genDiffIcons();
    for (GameObject* heart : liveChildren(HeartsParent))
        heart->setActive(true);
    // 7-8. Caption.
    if (leveltype == "Internal")
        setText(LevelNumberTextGP, "Level " + std::to_string(levelNumber + 1));
    else if (leveltype == "Server")
        setText(LevelNumberTextGP, "Level " + std::to_string(levelNumber));
    else if (leveltype == "DailyChallenge")
        setText(LevelNumberTextGP, "Daily Challenge");
    else if (leveltype == "Event")
        setText(LevelNumberTextGP, currentEventName); // FIXME: the event's title, once the events work has it
    // Kept exactly as passed in. The "Internal" caption adds one to it, so number 0 reads "Level
    // 1", while "Server" shows the number unchanged.
    selectedlevel = levelNumber;
    // 9. Lives or clock.
    if (record.istimer) {
        // Either the clock or the hearts are on show. applyWrongTap and update choose by the same
        // istimer flag, so the display matches what a wrong tap costs.
        setText(RemainingTimeText, timeWithFormat(record.time));
        _timer = record.time;
        setShown(Lives, false);
        setShown(Timer, true);
    } else {
        setShown(Lives, true);
        setShown(Timer, false);
    }
    if (readInt("InterCounterResume") != 0) // (each write is a synced commit)
        writeInt("InterCounterResume", 0);
    // 11. From the menus to the game screen.
    setShown(MainMenu, false);
    if (LevelSelection)
        if (CanvasGroup* g = LevelSelection->group()) {
            // The level list stays active but is invisible and takes no touches, so whoever opens
            // it again has to restore these three values.
            g->alpha = 0;
            g->interactable = false;
            g->blocksRaycasts = false;
        }
    setShown(GameplayPanel, true);
    setShown(DailyChallengePopup, false);
    if (TopNotch && TopNotch->image())
        TopNotch->image()->color = TopNotchPlayColor;
    // 12. The tutorial starts with a free hint.
    if (isTutorial) {
        // Called once the markers exist and the game panel is shown. In the tutorial btnHint
        // ignores the stock and callHint does not charge it, so the counter is hidden.
        btnHint();
        setShown(HintCounterBG, false);
    } else {
        setShown(HintCounterBG, true);
    }
    // Until this fires, startPlaying is false and WrongDifference ignores taps, which gives the
    // player a second and a half to settle.
    invoke("StartPlaying", 1.5f);
}

// Brings the screen back to the state loadLevel builds on. It clears the level's record as well,
// so ServerData has to be filled again before the next loadLevel.
void GameManager::ResetGameplay()
{
    Scene& sc = scene();
    // The tagged objects are gathered first and destroyed further down, after the pictures are
    // released and play is stopped.
    std::vector<GameObject*> doomed;
    for (const char* tag : {"HintAnim", "DiffButton", "WrongImg"})
        for (GameObject* o : sc.findAllWithTag(tag))
            doomed.push_back(o);
    for (GameObject* o : {Picture1Content, Picture2Content, Picture2DiffImage})
        if (o && o->image())
            o->image()->setPicture(nullptr);
    for (GameObject* o : {Picture1Content, Picture2Content})
        if (o)
            o->setLocalScale(1);
    if (TopNotch && TopNotch->image())
        TopNotch->image()->color = TopNotchColor;
    startPlaying = false;
    // A wrong tap still inside its double-tap window is dropped, or it would be charged to the
    // next level.
    m_pendingWrongTap.waiting = false;
    if (HeartsParent)
        HeartsParent->destroyChildren();
    for (GameObject* o : doomed)
        o->destroy();
    removeTagged("HandAnim");
    LivesCount = std::max(1, readInt("Number_of_lives"));
    // RemainingLives counts the lives lost, so 0 means a full row of hearts.
    DiffCount = FoundDiffCount = RemainingLives = 0;
    _timer = 0;
    // The completion pictures lose their markers here, as the next loadLevel adds a fresh set to
    // them.
    for (GameObject* o : {DiffIconParent, LCPictureContent1, LCPictureContent2})
        if (o)
            o->destroyChildren();
    if (DownloadFile* d = _downloader ? _downloader : DownloadFile::Instance)
        d->ServerData = {};
    if (Picture1)
        if (auto* zoom = Picture1->getComponent<ZoomView>()) {
            // Current and target zoom are set together, so that no zoom towards an old target is
            // left over.
            zoom->setCurrentZoom(1);
            zoom->setTargetZoom(1);
        }
    // Both contents go back to the centre; the second would otherwise keep its offset until the
    // first one moved.
    for (GameObject* o : {Picture1Content, Picture2Content})
        if (o)
            o->setLocalPosition({});
    setShown(HintCounterBG, true);
    for (GameObject* o : {SettingsPanel, HintPanel, LevelCompletePanel, LevelCompletePanelDailyChallenge,
                          GameOverPanelLives, GameOverPanelTime})
        setShown(o, false);
    UpdateLevelData(false);
}

void GameManager::layOutRow(GameObject* parent, float spacing)
{
    auto row = liveChildren(parent);
    // Centres the row on the parent: three children 96 apart stand at -96, 0 and 96. For an empty
    // row size() - 1 wraps round, but the loop does not run and the value goes unused.
    float first = -spacing * static_cast<float>(row.size() - 1) / 2;
    for (size_t i = 0; i < row.size(); ++i)
        row[i]->setLocalPosition({first + spacing * static_cast<float>(i), 0});
}

void GameManager::genDiffIcons()
{
    if (!DiffIconParent || !DiffIconPrefab)
        return;
    // The old icons may still be among the children this frame; layOutRow skips those marked
    // destroyed, so they take no place in the new row.
    DiffIconParent->destroyChildren();
    for (int i = 0; i < DiffCount; ++i)
        make(*DiffIconPrefab, *DiffIconParent, {});
    // The row fits the parent's width, at most 64 units apart.
    float width = DiffIconParent->size().x;
    // In a parent 300 wide, six icons stand 50 apart, while four would get 75 and are held to 64.
    // A single icon needs no spacing.
    layOutRow(DiffIconParent, DiffCount > 1 ? std::min(64.f, width / static_cast<float>(DiffCount)) : 0);
}

// The argument is the number of lives lost, despite its name.
void GameManager::updateHearts(int remaininglives)
{
    auto hearts = liveChildren(HeartsParent);
    // Hearts go out from the right: with three lives the first loss gives index 2 and the third
    // gives index 0. The heart object stays and just its "Active" child is hidden, so the indices
    // do not shift.
    int index = LivesCount - remaininglives;
    if (index >= 0 && index < static_cast<int>(hearts.size()))
        if (GameObject* active = hearts[static_cast<size_t>(index)]->findChild("Active"))
            active->setActive(false);
}

void GameManager::StartPlaying()
{
    // From here on wrong taps count; ResetGameplay turns it off again.
    startPlaying = true;
    if (AdsManager::Instance)
        AdsManager::Instance->RequestBanner();
}

// Rounds down: 125.7 gives "02:05", and the last part-second reads "00:00". A negative time does
// not format sensibly (-10 gives "-1:50"), so the time-out paths write "00:00" themselves
// afterwards.
std::string GameManager::timeWithFormat(float timer)
{
    int minutes = static_cast<int>(std::floor(timer / 60));
    int seconds = static_cast<int>(std::floor(timer - static_cast<float>(minutes) * 60));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes, seconds);
    return buffer;
}

void GameManager::SetRect(GameObject* trs, float left, float top, float right, float bottom)
{
    // Takes insets from the four sides and turns them into corner offsets: 10 on each side becomes
    // (10, 10) for the lower left corner and (-10, -10) for the upper right.
    if (trs)
        trs->rect().setOffsets({left, bottom}, {-right, -top});
}

// Compares addresses, not names or contents, and gives -1 when the item is not in the list.
int GameManager::getIndex(const std::vector<GameObject*>& list, const GameObject* item)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == item)
            return static_cast<int>(i);
    return -1;
}

void GameManager::removeTagged(const char* tag)
{
    for (GameObject* o : scene().findAllWithTag(tag))
        o->destroy();
}

// =============================================================================================
// Wrong taps, lives, clock and failure
// =============================================================================================

void GameManager::WrongDifference()
{
    Input& input = Input::instance();
    Vec2 pointer = input.primaryPosition();
    // touchPos and m_doubleTapPress were set by update when the press began. A pointer that has
    // moved 12 units since is a pan; one that moved exactly 10 still counts as a tap.
    if ((pointer - touchPos).length() > 10 || m_doubleTapPress)
        return; // a pan, or the second tap of a double-tap zoom
    if (!startPlaying)
        return;
    // When neither play picture is the selected object, the tap is put down to the first one, so
    // applyWrongTap has a picture to mark.
    GameObject* pressed = scene().selected();
    if (pressed != Picture1Content && pressed != Picture2Content)
        pressed = Picture1Content;
    // Counted once no second press can make this the first half of a double tap (see update).
    m_pendingWrongTap = {true, m_lastPressTime, pointer, pressed};
}

// Charges one wrong tap: thirty seconds on a timed level, one heart on the others. Reached from
// update once the tap can no longer become a double tap.
void GameManager::applyWrongTap(GameObject* pressed, Vec2 pointer)
{
    logInfo("Wrong");
    if (SoundManager* s = sounds())
        SoundManager::play(s->Wrong);
    LightVibration();

    GameObject* other = pressed == Picture1Content ? Picture2Content : Picture1Content;
    if (WrongIcon && pressed && other) {
        GameObject& cross = make(*WrongIcon, *pressed, {});
        // The tap is in world space. Placing the first cross there gives its position within the
        // content, which the second cross reuses, so both mark the same spot of the picture at
        // whatever zoom and pan.
        cross.setWorldPosition(pointer);
        make(*WrongIcon, *other, cross.localPosition());
    }

    DownloadFile* downloader = _downloader ? _downloader : DownloadFile::Instance;
    if (downloader && downloader->ServerData.istimer) {
        // The level is already lost on time, so a late tap must not bring up the failure panel and
        // its event again.
        if (_timer <= 0)
            return;
        // With 45 seconds left play goes on at 15; with 20 left the clock falls to -10 and the
        // level is lost below.
        _timer -= 30;
        setText(RemainingTimeText, timeWithFormat(_timer));
        if (Timer && TimerMinusAnim)
            make(*TimerMinusAnim, *Timer, {}).setActive(true);
        if (_timer > 0)
            return;
        setShown(GameOverPanelTime, true);
        levelFailEvent();
        if (SoundManager* s = sounds())
            SoundManager::play(s->Gameover);
        HardVibration();
        // Replaces the text formatted above, which may come from a time below zero.
        setText(RemainingTimeText, "00:00");
        endHint();
        return;
    }
    // Counts upwards: with three lives, the third wrong tap makes it equal to LivesCount and ends
    // the level.
    RemainingLives += 1;
    updateHearts(RemainingLives);
    if (RemainingLives < LivesCount)
        return;
    setShown(GameOverPanelLives, true);
    levelFailEvent();
    if (SoundManager* s = sounds())
        SoundManager::play(s->Gameover);
    HardVibration();
    endHint();
}

// Takes away the rings and the panel together. btnHint refuses a new hint while either is there,
// so leaving one behind would block it.
void GameManager::endHint()
{
    removeTagged("HintAnim");
    setShown(HintPanel, false);
}

// Called by update in the frame in which the clock runs out. _timer is then no longer above zero,
// so the clock branch does not come here again until more time is given.
void GameManager::levelTimeOver()
{
    if (SoundManager* s = sounds())
        SoundManager::play(s->Gameover);
    setShown(GameOverPanelTime, true);
    levelFailEvent();
    HardVibration();
    setText(RemainingTimeText, "00:00");
    endHint();
}

void GameManager::levelFailEvent()
{
    AdsManager* ads = AdsManager::Instance;
    if (leveltype == "Internal" || leveltype == "Server") {
        // The level in the event comes from the stored "CurrentLevel", not from selectedlevel.
        int n = readInt("CurrentLevel");
        LogEvent("fail", (isDifficultLevel(n) ? "DifficultLevel_" : "Level_") + std::to_string(n) + "_Failed");
        if (ads)
            ads->showInterstitalOnFail();
    } else if (leveltype == "DailyChallenge") {
        LogEvent("fail", "dChl_" + currentDailyChallengeDate + "_Failed");
        if (ads)
            ads->showInterstitalOnFail();
    } else if (leveltype == "Event") {
        LogEvent("fail", "Event_" + currentEventName + "_Failed");
        // The count is saved, so it carries on after a restart. Failures one and two show no ad;
        // the third asks for one after half a second and starts the count again, even when there
        // is no AdsManager.
        int counter = readInt("EventAdCounter") + 1;
        writeInt("EventAdCounter", counter);
        if (counter >= 3) {
            if (ads)
                ads->ShowInterstitalForEvent(0.5f);
            writeInt("EventAdCounter", 0);
        }
    }
}

// Only asks for the video. The life itself comes from giveExtraLive, registered as the grant in
// awakePlay.
void GameManager::rewardExtraLive()
{
    if (AdsManager::Instance)
        AdsManager::Instance->ShowRewardedVideo(AdsManager::RewardType::MoreLiveGP);
}

// Works the same way, with giveExtraTime as the grant.
void GameManager::rewardExtraTime()
{
    if (AdsManager::Instance)
        AdsManager::Instance->ShowRewardedVideo(AdsManager::RewardType::MoreTimeGP);
}

void GameManager::giveExtraLive()
{
    if (SoundManager* s = sounds())
        SoundManager::play(s->Click);
    // One loss is taken back: with three lives the count goes from 3 to 2, so the next wrong tap
    // ends the level again.
    RemainingLives -= 1;
    auto hearts = liveChildren(HeartsParent);
    // The first heart is the last one updateHearts put out, so it is the one to light again.
    if (!hearts.empty())
        if (GameObject* active = hearts.front()->findChild("Active"))
            active->setActive(true);
    setShown(GameOverPanelLives, false);
}

void GameManager::giveExtraTime()
{
    if (SoundManager* s = sounds())
        SoundManager::play(s->Click);
    // Sets the clock to a minute and does not add to what is left. Being above zero, it lets
    // update run the clock again as soon as the panel is hidden.
    _timer = 60;
    setText(RemainingTimeText, timeWithFormat(60));
    setShown(GameOverPanelTime, false);
}

// =============================================================================================
// Hints and the tutorial
// =============================================================================================

void GameManager::btnHint()
{
    if (SoundManager* s = sounds())
        SoundManager::play(s->Click);
    // An empty stock leads to the offer of an ad, except in the tutorial, whose hint is free.
    if (readInt("HintCounter") <= 0 && !isTutorial) {
        setShown(HintsRewardedPopup, true);
        return;
    }
    if (shownNow(HintPanel) || scene().findWithTag("HintAnim"))
        return; // one hint at a time
    // Back to zoom 1 before the difference is marked, so that it is not outside the enlarged
    // picture's frame. The marking and the charge follow in callHint.
    resetZoomSnap();
    invoke("callHint", 0.025f);
}

void GameManager::callHint()
{
    // Rings left from an earlier hint go first, so that one pair at most is on show.
    removeTagged("HintAnim");
    GameObject* m = nullptr;
    for (GameObject* marker : scene().findAllWithTag("DiffButton"))
        if (alphaOf(*marker) != 1) {
            m = marker;
            break;
        }
    // Nothing left to find: returns before the stock is touched, so no hint is spent.
    if (!m || !m->parent())
        return;
    GameObject* p = m->parent();
    GameObject* q = p == Picture1Content ? Picture2Content : Picture1Content;
    // The twin has the same name on the other picture. Without it, or without the ring template,
    // the hint is also dropped uncharged.
    GameObject* t = q ? q->findChild(m->name()) : nullptr;
    if (!t || !HintAnim)
        return;
    make(*HintAnim, *p, m->localPosition());
    make(*HintAnim, *q, t->localPosition());
    setShown(HintPanel, true);
    if (HintPosObj) {
        Vec2 a = m->worldPosition();
        Vec2 b = t->worldPosition();
        // Half-way in height between the two markers, at the first one's x: heights of 600 and 200
        // give 400.
        HintPosObj->setWorldPosition({a.x, a.y + (b.y - a.y) * 0.5f});
    }
    int left = readInt("HintCounter");
    // In the tutorial the stock is read for the label but not lowered.
    if (!isTutorial) {
        left -= 1;
        writeInt("HintCounter", left);
    }
    // An empty stock swaps the number for the ad icon; giveHints swaps them back.
    if (left <= 0) {
        setText(HintText, "");
        setShown(HintAdIcon, true);
    } else {
        setText(HintText, std::to_string(left));
    }
}

void GameManager::OnHintsRewardedAdShow()
{
    // The popup closes before the video is asked for; the hints come from giveHints, the grant set
    // in awakePlay.
    setShown(HintsRewardedPopup, false);
    if (AdsManager::Instance)
        AdsManager::Instance->ShowRewardedVideo(AdsManager::RewardType::Hint);
}

void GameManager::CloseHintsRewardedPopup()
{
    if (SoundManager* s = sounds())
        SoundManager::play(s->Click);
    setShown(HintsRewardedPopup, false);
}

void GameManager::giveHints()
{
    // Sets the stock to three and does not add to it. The popup that leads here opens at a stock
    // of zero or less, so nothing is lost on that path.
    writeInt("HintCounter", 3);
    setText(HintText, "3");
    setShown(HintAdIcon, false);
}

void GameManager::GenHandZoomAnim()
{
    // The chosen marker is kept between calls, so the hands stay with one difference; a new one is
    // picked when the reference is empty.
    if (!tmpButton1.get()) {
        for (GameObject* marker : scene().findAllWithTag("DiffButton"))
            if (alphaOf(*marker) != 1) {
                tmpButton1 = marker;
                break;
            }
    }
    GameObject* b1 = tmpButton1.get();
    if (!b1 || !Picture1Content || !Picture2Content || !HandPinchAnim)
        return;
    // May be null when the second picture has no marker of that name; the hand is then shown on
    // the first picture alone.
    GameObject* b2 = Picture2Content->findChild(b1->name());
    tmpButton2 = b2;
    GameObject& hand1 = make(*HandPinchAnim, *Picture1Content, b1->localPosition());
    hand1.setName("HandZoom");
    // Has to follow make, since the caption is measured against the frame above the hand's parent.
    keepCaptionInside(hand1);
    if (b2) {
        GameObject& hand2 = make(*HandPinchAnim, *Picture2Content, b2->localPosition());
        hand2.setName("HandZoom");
        keepCaptionInside(hand2);
    }
}

// =============================================================================================
// Zoom and pan
// =============================================================================================

void GameManager::resetZoom()
{
    if (Picture1)
        if (auto* zoom = Picture1->getComponent<ZoomView>()) {
            // Both values are set, as in ResetGameplay, so the view has no other zoom left to move
            // towards.
            zoom->setCurrentZoom(1);
            zoom->setTargetZoom(1);
        }
}

void GameManager::resetZoomSnap()
{
    resetZoom();
    // The scale is written directly as well, so the contents are at 1 when this returns; btnHint
    // relies on that. The pan position is left to others.
    for (GameObject* o : {Picture1Content, Picture2Content})
        if (o)
            o->setLocalScale(1);
}

// Copies the pan from the second picture to the first, the reverse of MovePicture2.
void GameManager::MovePicture1()
{
    if (Picture1Content && Picture2Content)
        Picture1Content->setLocalPosition(Picture2Content->localPosition());
}

void GameManager::MovePicture2()
{
    // Local positions can be copied as they are because each content is placed relative to its own
    // frame. Runs whenever the first picture's view reports a move.
    if (Picture1Content && Picture2Content)
        Picture2Content->setLocalPosition(Picture1Content->localPosition());
}

Vec2 GameManager::MultiTouchPosition() const
{
    Input& input = Input::instance();
    // A third finger is ignored. Touches at (100, 200) and (300, 400) give (200, 300); with no
    // touch the primary pointer stands in, which also avoids a division by zero.
    int count = std::min(input.touchCount(), 2);
    if (count == 0)
        return input.primaryPosition();
    Vec2 sum;
    for (int i = 0; i < count; ++i)
        sum = sum + input.touch(i).position;
    return sum / static_cast<float>(count);
}

// =============================================================================================
// The per-frame routine (the Escape key is the navigation's BackKeyHandler)
// =============================================================================================

void GameManager::update()
{
    Input& input = Input::instance();
    bool developer = Services::get().developer;
    // Developer mode only: H adds one hint and uses it straight away.
    if (developer && input.keyDown("H")) {
        writeInt("HintCounter", readInt("HintCounter") + 1);
        btnHint();
    }

    if (Picture1)
        if (auto* zoom = Picture1->getComponent<ZoomView>()) {
            char label[16];
            // Rounded to a whole number, so a zoom of 2.6 reads "3x".
            std::snprintf(label, sizeof label, "%.0fx", static_cast<double>(zoom->currentZoom()));
            setText(ZoomText1, label);
            setText(ZoomText2, label);
        }

    DownloadFile* downloader = _downloader ? _downloader : DownloadFile::Instance;
    // The clock runs only on a timed level with the game panel shown, and stands still under the
    // completion, time-out, settings and exit panels. The test for _timer above zero keeps the
    // time-out from firing twice.
    if (downloader && downloader->ServerData.istimer && shownNow(GameplayPanel) && _timer > 0 &&
        !shownNow(LevelCompletePanel) && !shownNow(LevelCompletePanelDailyChallenge) && !shownNow(GameOverPanelTime) &&
        !shownNow(SettingsPanel) && !shownNow(ExitLevelPanel)) {
        _timer -= scene().deltaTime();
        setText(RemainingTimeText, timeWithFormat(_timer));
        if (_timer <= 0)
            levelTimeOver();
    }

    // Recorded before the waiting tap is looked at below, since that check needs to know whether
    // this frame's press is the second of a pair. WrongDifference reads the same values later.
    if (input.primaryWentDown()) {
        touchPos = input.primaryPosition();
        m_doubleTapPress = input.primaryTapCount() == 2; // the input layer's rule, as the zoom sees it
        m_lastPressTime = scene().time();
        if (m_pendingWrongTap.waiting && m_doubleTapPress)
            m_pendingWrongTap.waiting = false; // the pair was a double tap: a zoom, not a miss
    }
    // A waiting wrong tap counts once its double-tap window is over, or at once when another press
    // has begun that is not its pair.
    if (m_pendingWrongTap.waiting &&
        (!DoubleTap::windowOpen(m_pendingWrongTap.pressTime, scene().time()) ||
         (input.primaryWentDown() && !m_doubleTapPress))) {
        // Cleared before the tap is applied, so one tap is charged once.
        m_pendingWrongTap.waiting = false;
        if (startPlaying)
            applyWrongTap(m_pendingWrongTap.pressed, m_pendingWrongTap.position);
    }

    if (developer && input.keyDown("C"))
        AddCoins(500);
}

} // namespace spotdiff
