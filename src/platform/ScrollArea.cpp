/*
 * Scrolls a content object inside a viewport by shifting its anchored position. Drags, the wheel,
 * inertia and the calls that jump to a place all end in moveContent, which drops movement on a
 * disabled axis and reports the rest through onScrolled. overshoot measures how far the content
 * lies outside its limits, and that figure damps a drag, corrects a wheel step and drives the
 * spring in update. Drag events build up m_velocity while m_dragging holds update back; after the
 * drag, update coasts on it.
 */
#include "platform/ScrollArea.h"

#include "platform/Scene.h"

#include <algorithm>
#include <cmath>

namespace spotdiff {

namespace {

// Content bounds in the viewport's local units.
Rect contentBounds(const GameObject& content)
{
    Rect r = content.localRect();
    Vec2 p = content.localPosition();
    Vec2 s = content.localScale();
    return {p.x + r.x * s.x, p.y + r.y * s.y, r.w * s.x, r.h * s.y};
}

// The result is signed, the distance the content has to move. With a view of 0 to 100, content at
// -150 to 50 gives 50 (move up), and content at 20 to 300 gives -20 (move down).
float axisOvershoot(float viewLow, float viewHigh, float contentLow, float contentHigh)
{
    if (contentHigh - contentLow <= viewHigh - viewLow)
        return viewHigh - contentHigh; // short content sticks to the top / right edge
    if (contentHigh < viewHigh)
        return viewHigh - contentHigh;
    if (contentLow > viewLow)
        return viewLow - contentLow;
    return 0;
}

} // namespace

void ScrollArea::awake()
{
    setProcess(true);
}

Vec2 ScrollArea::overshoot() const
{
    GameObject* c = content.get();
    if (!c)
        return {};
    Rect view = gameObject().localRect();
    Rect b = contentBounds(*c);
    Vec2 result;
    if (vertical)
        result.y = axisOvershoot(view.y, view.y + view.h, b.y, b.y + b.h);
    if (horizontal) {
        // Horizontally, short content sticks to the left edge.
        if (b.w <= view.w || b.x > view.x)
            result.x = view.x - b.x;
        else if (b.x + b.w < view.x + view.w)
            result.x = (view.x + view.w) - (b.x + b.w);
    }
    return result;
}

void ScrollArea::moveContent(Vec2 delta)
{
    GameObject* c = content.get();
    if (!c)
        return;
    if (!vertical)
        delta.y = 0;
    if (!horizontal)
        delta.x = 0;
    if (delta.x == 0 && delta.y == 0)
        return;
    c->rect().anchoredPosition = c->rect().anchoredPosition + delta;
    if (onScrolled)
        onScrolled();
}

void ScrollArea::update()
{
    // During a drag the pointer alone moves the content; inertia or the spring would fight it.
    if (m_dragging || !content.get())
        return;
    float dt = scene().deltaTime();
    Vec2 over = overshoot();
    Vec2 move;
    for (int axis = 0; axis < 2; ++axis) {
        float& v = axis ? m_velocity.y : m_velocity.x;
        float o = axis ? over.y : over.x;
        float& m = axis ? move.y : move.x;
        // At 60 frames a second the share is 0.2, so content 10 units out moves back 2 in this
        // frame. The cap of 1 keeps a long frame from throwing it past the edge.
        if (std::abs(o) > 0.5f) {
            // Spring back over about a tenth of a second.
            m = o * std::min(1.f, dt * 12.f);
            v = 0;
        } else if (o != 0) {
            // The last half unit is closed in one step, since a proportional spring would only
            // creep towards it.
            m = o;
            v = 0;
        } else if (std::abs(v) > 1) {
            m = v * dt;
            // Raising the rate to dt makes the slowdown independent of the frame rate: two short
            // frames multiply to the same factor as one long one.
            v *= std::pow(decelerationRate, dt);
        } else {
            v = 0;
        }
    }
    moveContent(move);
}

void ScrollArea::onBeginDrag(const PointerEvent&)
{
    m_dragging = true;
    m_velocity = {};
}

void ScrollArea::onDrag(const PointerEvent& e)
{
    Vec2 delta = gameObject().worldTransform().inverse().applyVector(e.delta);
    // The overshoot points back towards the limits, so a delta of the opposite sign is one that
    // pulls further out.
    Vec2 over = overshoot();
    // Past the edge the content follows the finger at half speed.
    if (over.y != 0 && (over.y > 0) != (delta.y > 0))
        delta.y *= 0.5f;
    if (over.x != 0 && (over.x > 0) != (delta.x > 0))
        delta.x *= 0.5f;
    moveContent(delta);
    // The floor avoids a division by zero and an enormous velocity after a very short frame.
    float dt = std::max(scene().deltaTime(), 1.f / 240);
    Vec2 instant = delta / dt;
    // Averaging with the previous velocity evens out jerky events: from rest, two drags at 600
    // units a second give 300, then 450.
    m_velocity = lerp(m_velocity, instant, 0.5f);
}

void ScrollArea::onEndDrag(const PointerEvent&)
{
    m_dragging = false;
}

void ScrollArea::onScroll(const PointerEvent&, float wheel)
{
    m_velocity = {};
    if (vertical)
        moveContent({0, -wheel * wheelStep});
    else
        moveContent({wheel * wheelStep, 0});
    // A wheel step past the edge is taken back at once, not left to the spring, so onScrolled can
    // fire twice for one event.
    Vec2 over = overshoot();
    moveContent(over);
}

float ScrollArea::verticalPosition() const
{
    GameObject* c = content.get();
    if (!c)
        return 1;
    Rect view = gameObject().localRect();
    Rect b = contentBounds(*c);
    float range = b.h - view.h;
    if (range <= 0)
        return 1;
    // At the top the content's top edge meets the viewport's.
    float fromTop = (view.y + view.h) - (b.y + b.h); // <= 0 when scrolled down
    // With a view 100 high, content 300 high and its top 50 above the view's, range is 200 and the
    // result is 1 - 50 / 200 = 0.75.
    return std::clamp(1.f + fromTop / range, 0.f, 1.f);
}

void ScrollArea::setVerticalPosition(float position)
{
    GameObject* c = content.get();
    if (!c)
        return;
    Rect view = gameObject().localRect();
    Rect b = contentBounds(*c);
    float range = std::max(0.f, b.h - view.h);
    // The inverse of verticalPosition: 0.75 with a range of 200 puts the content's top 50 above
    // the view's. Content that fits has a range of 0 and is aligned at the top.
    float wantedTop = (view.y + view.h) + (1 - std::clamp(position, 0.f, 1.f)) * range;
    moveContent({0, wantedTop - (b.y + b.h)});
    m_velocity = {};
}

void ScrollArea::scrollIntoView(const GameObject& descendant)
{
    GameObject* c = content.get();
    if (!c || !descendant.isDescendantOf(&gameObject()))
        return;
    // Both corners are taken into the viewport's units, where they can be compared with its edges.
    // Two corners are enough as long as no rotation or mirroring lies between the objects.
    Affine toView = gameObject().worldTransform().inverse() * descendant.worldTransform();
    Rect local = descendant.localRect();
    Vec2 lo = toView.apply({local.x, local.y});
    Vec2 hi = toView.apply({local.x + local.w, local.y + local.h});
    Rect view = gameObject().localRect();
    Vec2 delta;
    if (vertical) {
        if (hi.y > view.y + view.h)
            delta.y = (view.y + view.h) - hi.y;
        else if (lo.y < view.y)
            delta.y = view.y - lo.y;
    }
    if (horizontal) {
        if (hi.x > view.x + view.w)
            delta.x = (view.x + view.w) - hi.x;
        else if (lo.x < view.x)
            delta.x = view.x - lo.x;
    }
    m_velocity = {};
    moveContent(delta);
}

} // namespace spotdiff
