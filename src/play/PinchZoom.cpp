#include "play/PinchZoom.h"

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/RectClip.h"
#include "platform/RenderBackend.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace spotdiff {

namespace {

// Within +-limit, the upper bound applied first: below scale 1 the bounds cross and the lower
// one wins.
float limitTo(float v, float limit) { return std::max(std::min(v, limit), -limit); }

} // namespace

void PinchZoom::configure(const nlohmann::json& fields)
{
    scale_factor = fields.value("scale_factor", scale_factor);
    MAXSCALE = fields.value("MAXSCALE", MAXSCALE);
    MIN_SCALE = fields.value("MIN_SCALE", MIN_SCALE);
}

Vec2 PinchZoom::worldPoint(Vec2 p) const { return p - m_cameraCentre; }

Vec2 PinchZoom::canvasPoint(Vec2 p) const { return p + m_cameraCentre; }

Vec2 PinchZoom::pivotScale() const { return parentObject->localScale(); }

void PinchZoom::setWorldPosition(GameObject& object, Vec2 world) { object.setWorldPosition(canvasPoint(world)); }

void PinchZoom::updateCamera()
{
    if (GameObject* view = m_view.get()) {
        Rect bounds = view->worldBounds();
        m_cameraCentre = bounds.center();
        ScreenSize = {bounds.w / 2, bounds.h / 2};
    } else {
        m_cameraCentre = ScreenSize = {kCanvasWidth / 2, kCanvasHeight / 2};
    }
}

void PinchZoom::start()
{
    GameObject& self = gameObject();
    GameObject* parent = self.parent();
    if (!parent) {
        logError("PinchZoom on " + self.name() + ": the canvas itself cannot be zoomed");
        return;
    }
    for (GameObject* o = parent; o; o = o->parent())
        if (o->getComponent<RectClip>()) {
            m_view = o;
            break;
        }
    updateCamera();
    Vec2 home = worldPosition();

    // The pivot fills our old parent, so that an object anchored to stretch keeps its size, and
    // takes our place among the siblings, so that the drawing order stays.
    GameObject& pivot = parent->addChild("ParentObject");
    pivot.rect().anchorMin = {0, 0};
    pivot.rect().anchorMax = {1, 1};
    pivot.rect().sizeDelta = {0, 0};
    pivot.setSiblingIndex(self.siblingIndex());
    setWorldPosition(pivot, {-home.x, -home.y});
    self.setParent(&pivot, true);
    parentObject = &pivot;
    prevPos = {-home.x, -home.y};

    originalPos = home;
    isMousePressed = false;
}

void PinchZoom::onDisable()
{
    // A hidden picture comes back unzoomed: the next time it is shown it is another level's.
    if (parentObject && gameObject().parent() == parentObject) {
        updateCamera();
        goHome();
    }
    isMousePressed = false;
}

void PinchZoom::update()
{
    if (!parentObject || gameObject().parent() != parentObject)
        return;
    updateCamera();
    Input& input = Input::instance();
    if (input.primaryWentDown())
        isMousePressed = true;
    if (input.primaryWentUp())
        isMousePressed = false; // after the press: a tap within one frame leaves nothing held

    // NOTE: a touch begins in the very frame the primary pointer goes down, so the double tap is
    // looked for before the held branch; behind it, it could never be seen.
    checkDoubleTap();
    if (isMousePressed)
        pan();
    checkTwoFingers();
}

void PinchZoom::pan()
{
    Input& input = Input::instance();
    if (input.touchCount() != 1 || input.touch(0).phase != TouchPhase::Moved)
        return;
    Vec2 s = pivotScale();
    if (!(s.x > MIN_SCALE || s.y > MIN_SCALE))
        return;
    setWorldPosition(gameObject(), covering(worldPosition() + input.touch(0).delta * 0.1f));
}

void PinchZoom::checkDoubleTap()
{
    Input& input = Input::instance();
    if (input.touchCount() == 1 && input.touch(0).phase == TouchPhase::Began && input.touch(0).tapCount == 2)
        goHome();
}

void PinchZoom::checkTwoFingers()
{
    Input& input = Input::instance();
    if (input.touchCount() != 2)
        return;
    const Touch& a = input.touch(0);
    const Touch& b = input.touch(1);
    if (a.phase == TouchPhase::Moved && b.phase == TouchPhase::Moved) {
        midPoint = worldPoint((a.position + b.position) / 2);
        curDist = a.position - b.position;
        prevDist = (a.position - a.delta) - (b.position - b.delta);
        float d = curDist.length() - prevDist.length();
        Vec2 s = pivotScale();
        if (d > 0 && s.x < MAXSCALE && s.y < MAXSCALE)
            scaleFromPosition({std::min(MAXSCALE, s.x + scale_factor), std::min(MAXSCALE, s.y + scale_factor)}, midPoint);
        else if (d < 0 && s.x > MIN_SCALE && s.y > MIN_SCALE)
            scaleFromPosition({std::max(MIN_SCALE, s.x - scale_factor), std::max(MIN_SCALE, s.y - scale_factor)}, midPoint);
        return;
    }
    // The pinch is over. A touch the system cancels reaches us as lifted (phase Ended).
    if (a.phase == TouchPhase::Ended || b.phase == TouchPhase::Ended) {
        Vec2 s = pivotScale();
        if (s.x < 1 || s.y < 1)
            goHome();
        else
            keepCovering();
    }
}

void PinchZoom::goHome()
{
    parentObject->setLocalScale(1);
    setWorldPosition(*parentObject, {-originalPos.x, -originalPos.y});
    setWorldPosition(gameObject(), originalPos);
    prevPos = {-originalPos.x, -originalPos.y};
}

Vec2 PinchZoom::covering(Vec2 at) const
{
    Vec2 s = pivotScale();
    return {limitTo(at.x, ScreenSize.x * (s.x - 1)), limitTo(at.y, ScreenSize.y * (s.y - 1))};
}

void PinchZoom::keepCovering() { setWorldPosition(gameObject(), covering(worldPosition())); }

void PinchZoom::scaleFromPosition(Vec2 scale, Vec2 point)
{
    // Move the pivot to the point without moving the picture, then scale about it.
    if (point != prevPos) {
        Vec2 keep = gameObject().worldPosition();
        setWorldPosition(*parentObject, point);
        gameObject().setWorldPosition(keep);
    }
    parentObject->setLocalScale(scale);
    prevPos = point;
}

} // namespace spotdiff
