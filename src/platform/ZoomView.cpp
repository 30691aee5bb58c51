/*
 * Zooms and pans a content object within a frame, and lets a linked view hand its input to a
 * primary one that owns the state. Taps and the wheel set m_target, which update approaches with
 * m_current, while a pinch sets both at once. apply then scales the content about the focus,
 * limits the pan, copies the scale to the followers and calls the onMoved listeners. Dragging
 * moves the content directly under the same limits.
 */
#include "platform/ZoomView.h"

#include "platform/Input.h"
#include "platform/Scene.h"

#include <algorithm>
#include <cmath>

namespace spotdiff {

void ZoomView::awake()
{
    setProcess(true);
}

// Follows one link only, not a chain. A view whose link is gone, has no ZoomView or leads back to
// itself is its own primary.
ZoomView& ZoomView::primary()
{
    if (GameObject* link = linkedTo.get())
        if (auto* view = link->getComponent<ZoomView>(); view && view != this)
            return *view;
    return *this;
}

void ZoomView::setCurrentZoom(float zoom)
{
    // m_target is left alone, so update eases from here to the old target unless that is set as
    // well.
    m_current = std::clamp(zoom, minZoom, maxZoom);
    m_hasFocus = false;
    apply();
}

void ZoomView::setTargetZoom(float zoom)
{
    m_target = std::clamp(zoom, minZoom, maxZoom);
    m_hasFocus = false;
}

void ZoomView::zoomAbout(Vec2 canvasPoint, float target)
{
    m_target = std::clamp(target, minZoom, maxZoom);
    // The focus is kept in local units because apply needs it again at each step of the easing.
    m_focus = gameObject().worldToLocal(canvasPoint);
    m_hasFocus = true;
}

void ZoomView::apply()
{
    GameObject* c = content.get();
    if (!c)
        return;
    float old = c->localScale().x;
    if (old != m_current) {
        // Example: at scale 1 and position 0 with the focus at 100, the content point is 100. At
        // scale 2 the position becomes 100 - 200 = -100, and that point is still drawn at 100.
        // Without a focus the frame's origin stays fixed.
        Vec2 pos = c->localPosition();
        Vec2 focus = m_hasFocus ? m_focus : Vec2 {};
        // Keep the content point under the focus where it is.
        Vec2 contentPoint = (focus - pos) / std::max(old, 1e-4f);
        c->setLocalScale(m_current);
        c->setLocalPosition(focus - contentPoint * m_current);
    }
    // The limits depend on the scale, so this has to follow the new one.
    clampPan();
    for (auto& f : followers)
        if (GameObject* o = f.get())
            o->setLocalScale(m_current);
    notifyMoved();
}

void ZoomView::clampPan()
{
    GameObject* c = content.get();
    if (!c)
        return;
    Vec2 frame = gameObject().size();
    Vec2 pos = c->localPosition();
    float s = c->localScale().x;
    // Content is taken to fill the frame at scale 1, centred on position 0. A frame 400 wide at
    // scale 2 has 400 units to spare, 200 on each side; at scale 1 or less the limit is 0 and the
    // content is centred.
    float limitX = std::max(0.f, frame.x * (s - 1) / 2);
    float limitY = std::max(0.f, frame.y * (s - 1) / 2);
    Vec2 clamped {std::clamp(pos.x, -limitX, limitX), std::clamp(pos.y, -limitY, limitY)};
    if (clamped != pos)
        c->setLocalPosition(clamped);
}

void ZoomView::notifyMoved()
{
    for (auto& f : onMoved)
        f();
}

void ZoomView::update()
{
    if (ZoomView& p = primary(); &p != this) {
        // Let the primary know this view, so that a pinch over it zooms about the right spot.
        bool known = false;
        for (const ObjectHandle& h : p.m_linkedViews)
            known = known || h.get() == &gameObject();
        if (!known)
            p.m_linkedViews.emplace_back(&gameObject());
        return;
    }
    // Pinch: two touches that both went down on this view (or a view linked to it), as the hit
    // test saw them: fingers on a panel that covers the pictures do not zoom them.
    Input& input = Input::instance();
    // Lifted or vanished pointers are dropped, so that a later touch with the same id must go down
    // here again to count.
    std::erase_if(m_pressedPointers, [&](int pointer) {
        const Touch* t = input.findTouch(pointer);
        return !t || t->phase == TouchPhase::Ended;
    });
    auto pressedHere = [&](const Touch& t) {
        return std::find(m_pressedPointers.begin(), m_pressedPointers.end(), t.pointer) != m_pressedPointers.end();
    };
    if (input.touchCount() >= 2) {
        const Touch& a = input.touch(0);
        const Touch& b = input.touch(1);
        bool live = a.phase != TouchPhase::Ended && b.phase != TouchPhase::Ended && pressedHere(a) && pressedHere(b);
        float distance = (a.position - b.position).length();
        Vec2 middle = (a.position + b.position) / 2;
        if (live && !m_pinching) {
            m_pinching = true;
            // The first frame of a pinch only records where it began. The minimum of 1 keeps the
            // division below valid when both touches coincide.
            m_pinchStartDistance = std::max(distance, 1.f);
            m_pinchStartZoom = m_current;
            // The frame the pinch is over: this one, or a linked one, whose same relative spot is kept.
            m_pinchFrame = &gameObject();
            for (const ObjectHandle& h : m_linkedViews)
                if (GameObject* o = h.get(); o && o->isShown() && o->worldBounds().contains(middle))
                    m_pinchFrame = o;
        } else if (live) {
            // Measured from the start of the pinch, not the last frame, so errors do not add up: a
            // start zoom of 1.5 with the distance going from 100 to 200 gives 3, before the clamp.
            float zoom = std::clamp(m_pinchStartZoom * distance / m_pinchStartDistance, minZoom, maxZoom);
            // The frame can be destroyed during the pinch; this view then takes its place.
            GameObject* frame = m_pinchFrame.get() ? m_pinchFrame.get() : &gameObject();
            m_focus = frame->worldToLocal(middle);
            m_hasFocus = true;
            m_target = zoom;
            // With both values equal, no easing is left over when the fingers lift.
            m_current = zoom;
            apply();
            return;
        } else {
            m_pinching = false;
        }
    } else {
        m_pinching = false;
    }

    if (std::abs(m_target - m_current) > 1e-4f) {
        // With smoothing 10 and a frame of 0.02 seconds, t is 0.2 and a zoom from 1 to 2 first
        // reaches 1.2. The cap stops a long frame from overshooting, and the snap below ends an
        // approach that would otherwise only get closer.
        float t = std::min(1.f, scene().deltaTime() * smoothing);
        m_current += (m_target - m_current) * t;
        if (std::abs(m_target - m_current) < 0.005f)
            m_current = m_target;
        apply();
    } else if (GameObject* c = content.get(); c && c->localScale().x != m_current) {
        apply(); // someone set the content's scale directly
    }
}

void ZoomView::onPointerDown(const PointerEvent& e)
{
    ZoomView& p = primary();
    // Recorded on the primary, so one finger on each of two linked views still makes a pinch.
    if (e.pointer > 0 && std::find(p.m_pressedPointers.begin(), p.m_pressedPointers.end(), e.pointer) == p.m_pressedPointers.end())
        p.m_pressedPointers.push_back(e.pointer);
    if (e.clickCount < 2)
        return;
    // The target decides, not the current zoom, so a second double tap during the animation turns
    // it round.
    float target = p.m_target > p.minZoom + 0.01f ? p.minZoom : p.doubleTapZoom;
    p.zoomAbout(e.position, target);
}

void ZoomView::onBeginDrag(const PointerEvent&) {}

void ZoomView::onDrag(const PointerEvent& e)
{
    ZoomView& p = primary();
    // A pinch places the content itself; a drag by one of its fingers would shift it as well.
    if (p.m_pinching)
        return;
    GameObject* c = p.content.get();
    if (!c || p.m_current <= p.minZoom + 1e-3f)
        return;
    Vec2 d = p.gameObject().worldTransform().inverse().applyVector(e.delta);
    c->setLocalPosition(c->localPosition() + d);
    p.clampPan();
    p.notifyMoved();
}

void ZoomView::onEndDrag(const PointerEvent&) {}

void ZoomView::onScroll(const PointerEvent& e, float wheel)
{
    ZoomView& p = primary();
    // Equal notches multiply the zoom by equal factors: with a factor of 1.1, two notches give
    // 1.21. Starting from the target lets quick notches add up before the easing catches up.
    float target = p.m_target * std::pow(p.wheelFactor, wheel);
    // Map the pointer into the primary's frame at the same relative spot.
    Vec2 local = gameObject().worldToLocal(e.position);
    p.zoomAbout(p.gameObject().localToWorld(local), target);
}

} // namespace spotdiff
