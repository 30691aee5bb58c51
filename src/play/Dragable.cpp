/*
 * In the tutorial, once the first picture's zoom is no longer 1, holds it at kZoom and glides the
 * content until the first marker is as near the middle as the limits allow. The other picture
 * follows, and both markers get a hand. On arrival tut is set, and update() does nothing from then
 * on.
 */
#include "play/Dragable.h"

#include "core/GameScreens.h"
#include "platform/GameObject.h"
#include "platform/Layout.h"
#include "platform/Scene.h"
#include "platform/ZoomView.h"
#include "play/LevelInPlay.h"

#include <algorithm>
#include <cmath>

namespace spotdiff {

void Dragable::declareFields(FieldBinder& binder) { binder.object("picOther", picOther); }

Vec2 Dragable::stepTarget() const
{
    LevelInPlay* level = LevelInPlay::current();
    GameObject* target = level ? level->tmpButton1.get() : nullptr;
    if (!target)
        return {};
    Vec2 frame = gameObject().parent() ? gameObject().parent()->size() : Vec2 {};
    // The scaled content overhangs its frame by this much on either side, so the clamp keeps its
    // edges from showing. With a kZoom of 2 and a frame 1000 wide the limit is 500: a marker at x
    // 300 asks for -600 and gets -500.
    float limitX = frame.x * (kZoom - 1) / 2;
    float limitY = frame.y * (kZoom - 1) / 2;
    Vec2 p = target->localPosition() * -kZoom;
    return {std::clamp(p.x, -limitX, limitX), std::clamp(p.y, -limitY, limitY)};
}

void Dragable::update()
{
    LevelInPlay* level = LevelInPlay::current();
    if (!level || !level->isTutorial || tut || !level->screens().Picture1)
        return;
    const GameScreens& s = level->screens();
    auto* zoom = s.Picture1->getComponent<ZoomView>();
    GameObject* b1 = level->tmpButton1.get();
    GameObject* b2 = level->tmpButton2.get();
    if (!zoom || zoom->currentZoom() == 1 || !b1 || !b2)
        return;
    zoom->setCurrentZoom(kZoom);
    zoom->setTargetZoom(kZoom);

    GameObject& content = gameObject();
    Vec2 target = stepTarget();
    // The share of the remaining way covered in this frame, a third at 60 frames a second. The cap
    // at 1 keeps a frame longer than 0.05 s from overshooting.
    float f = std::clamp(scene().deltaTime() * 20, 0.f, 1.f);
    Vec2 at = content.localPosition();
    content.setLocalPosition(at + (target - at) * f);
    if (picOther)
        picOther->setLocalPosition(content.localPosition());

    Layout* layout = Layout::current();
    if (layout && s.HandClickAnim) {
        for (auto [button, name] : {std::pair {b1, "Hand1"}, std::pair {b2, "Hand2"}}) {
            GameObject* parent = button->parent();
            // The name marks a hand already made; without this test, further frames of the glide
            // would add more.
            if (!parent || parent->findChild(name))
                continue;
            GameObject& hand = layout->instantiate(*s.HandClickAnim, *parent);
            hand.setName(name);
            hand.setLocalPosition(button->localPosition());
            hand.setLocalScale(1);
        }
    }
    // Easing closes in by fractions and may not land exactly, so 0.1 units counts as arrived.
    if ((content.localPosition() - target).length() <= 0.1f)
        tut = true;
}

} // namespace spotdiff
