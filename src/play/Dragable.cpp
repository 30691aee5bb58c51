#include "play/Dragable.h"

#include "platform/GameObject.h"
#include "platform/Layout.h"
#include "platform/Scene.h"
#include "platform/ZoomView.h"
#include "progress/GameManager.h"

#include <algorithm>
#include <cmath>

namespace spotdiff {

void Dragable::declareFields(FieldBinder& binder) { binder.object("picOther", picOther); }

Vec2 Dragable::stepTarget() const
{
    GameManager* gm = GameManager::Instance;
    GameObject* target = gm ? gm->tmpButton1.get() : nullptr;
    if (!target)
        return {};
    Vec2 frame = gameObject().parent() ? gameObject().parent()->size() : Vec2 {};
    float limitX = frame.x * (kZoom - 1) / 2;
    float limitY = frame.y * (kZoom - 1) / 2;
    Vec2 p = target->localPosition() * -kZoom;
    return {std::clamp(p.x, -limitX, limitX), std::clamp(p.y, -limitY, limitY)};
}

void Dragable::update()
{
    GameManager* gm = GameManager::Instance;
    if (!gm || !gm->isTutorial || tut || !gm->Picture1)
        return;
    auto* zoom = gm->Picture1->getComponent<ZoomView>();
    GameObject* b1 = gm->tmpButton1.get();
    GameObject* b2 = gm->tmpButton2.get();
    if (!zoom || zoom->currentZoom() == 1 || !b1 || !b2)
        return;
    zoom->setCurrentZoom(kZoom);
    zoom->setTargetZoom(kZoom);

    GameObject& content = gameObject();
    Vec2 target = stepTarget();
    float f = std::clamp(scene().deltaTime() * 20, 0.f, 1.f);
    Vec2 at = content.localPosition();
    content.setLocalPosition(at + (target - at) * f);
    if (picOther)
        picOther->setLocalPosition(content.localPosition());

    Layout* layout = Layout::current();
    if (layout && gm->HandClickAnim) {
        for (auto [button, name] : {std::pair {b1, "Hand1"}, std::pair {b2, "Hand2"}}) {
            GameObject* parent = button->parent();
            if (!parent || parent->findChild(name))
                continue;
            GameObject& hand = layout->instantiate(*gm->HandClickAnim, *parent);
            hand.setName(name);
            hand.setLocalPosition(button->localPosition());
            hand.setLocalScale(1);
        }
    }
    if ((content.localPosition() - target).length() <= 0.1f)
        tut = true;
}

} // namespace spotdiff
