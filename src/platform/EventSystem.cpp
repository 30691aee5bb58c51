/*
 * Finds the object under a pointer and drives each press to its end as a click or a drag. raycast
 * walks the tree for the topmost target, and findHandler climbs from there to a component that
 * takes the event. A press stores its handlers per pointer id; moves and the release look them up
 * there, so a move or release without a press is ignored. Handlers are fetched through their
 * object's handle each time, because an object may go away between events.
 */
#include "platform/EventSystem.h"

#include "platform/CanvasGroup.h"
#include "platform/Image.h"
#include "platform/RectClip.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/TreeWalk.h"

namespace spotdiff {

namespace {

bool isTarget(const GameObject& o)
{
    if (Image* image = o.image(); image && image->enabled() && image->raycastTarget)
        return true;
    if (Text* text = o.text(); text && text->enabled() && text->raycastTarget)
        return true;
    return false;
}

// `clip` (when clipped) is what the clipping frames above leave shown, in canvas units, as the
// renderer computes it: a picture or text wholly outside it is not drawn, nor is anything below
// it, so nothing there is hit either. (In a scrolled list that leaves out all but the rows in view.)
void hitWalk(GameObject& o, const WalkState& state, Vec2 point, GameObject*& best, bool clipped, Rect clip)
{
    if (!o.activeSelf() || o.destroyed())
        return;
    if (CanvasGroup* g = o.group(); g && g->enabled() && !g->blocksRaycasts)
        return;
    // The rectangle is laid out around the pivot: size 200 by 100 with pivot (0.5, 0.5) spans
    // -100..100 and -50..50.
    Rect local = {-state.size.x * state.pivot.x, -state.size.y * state.pivot.y, state.size.x, state.size.y};
    // Objects without area skip this test, since an empty rectangle would always count as out of
    // view and take its children with it.
    if (clipped && state.size.x > 0 && state.size.y > 0 && (o.image() || o.text()) &&
        boundsOf(state.world, local).intersect(clip).empty())
        return;
    // Testing in the object's own space keeps the hit exact when it is rotated or scaled.
    Vec2 p = state.world.inverse().apply(point);
    bool inside = local.contains(p);
    if (o.getComponent<RectClip>()) {
        if (!inside)
            return; // nothing below a clipping frame is hit outside it
        Rect b = boundsOf(state.world, local);
        // Nested frames narrow the clip: spans 0..100 and 50..200 leave 50..100 for what lies
        // below.
        clip = clipped ? clip.intersect(b) : b;
        clipped = true;
    }
    // Later finds overwrite earlier ones, so a child beats its parent and a later sibling an
    // earlier one. Being outside does not end the walk: children may reach beyond their parent.
    if (inside && isTarget(o))
        best = &o;
    for (auto& child : o.children())
        hitWalk(*child, childState(state, *child), point, best, clipped, clip);
}

} // namespace

GameObject* EventSystem::raycast(Scene& scene, Vec2 point) const
{
    GameObject* best = nullptr;
    GameObject& root = scene.root();
    hitWalk(root, rootState(root), point, best, false, {});
    return best;
}

// Climbs parent by parent; within one object the first matching component in list order wins, and
// disabled or inactive ones are passed over.
Component* EventSystem::findHandler(GameObject* from, unsigned mask)
{
    for (GameObject* o = from; o; o = o->parent())
        for (auto& c : o->components())
            if (c->isActiveAndEnabled() && (c->pointerEvents() & mask))
                return c.get();
    return nullptr;
}

void EventSystem::process(Scene& scene, const std::vector<InputEvent>& events)
{
    for (const InputEvent& e : events) {
        switch (e.type) {
        case InputEvent::Type::PointerDown:
            pointerDown(scene, e);
            break;
        case InputEvent::Type::PointerMove:
            pointerMove(e);
            break;
        case InputEvent::Type::PointerUp:
            pointerUp(scene, e);
            break;
        case InputEvent::Type::Wheel:
            if (GameObject* target = raycast(scene, e.position))
                if (Component* c = findHandler(target, kPointerScroll)) {
                    PointerEvent pe;
                    pe.position = pe.pressPosition = e.position;
                    c->onScroll(pe, e.wheel);
                }
            break;
        default:
            break;
        }
    }
}

void EventSystem::pointerDown(Scene& scene, const InputEvent& e)
{
    PointerState state;
    state.pressPosition = state.lastPosition = e.position;
    state.clickCount = e.tapCount; // counted by Input::feed (DoubleTap.h)

    GameObject* target = raycast(scene, e.position);
    PointerEvent pe;
    pe.pointer = e.pointer;
    pe.position = pe.pressPosition = e.position;
    pe.clickCount = state.clickCount;
    if (target) {
        // The nearest component taking either event owns the press, so it may want clicks only;
        // hence the separate check before onPointerDown.
        if (Component* c = findHandler(target, kPointerDown | kPointerClick)) {
            state.press = {&c->gameObject(), c};
            if (c->pointerEvents() & kPointerDown)
                c->onPointerDown(pe);
        }
        if (Component* d = findHandler(target, kPointerDrag)) {
            state.drag = {&d->gameObject(), d};
            // One component can be both press and drag handler; the comparison keeps it from
            // hearing the same press twice.
            if (d != state.press.component && (d->pointerEvents() & kPointerDown))
                d->onPointerDown(pe);
        }
    }
    m_pointers[e.pointer] = state;
}

void EventSystem::pointerMove(const InputEvent& e)
{
    auto it = m_pointers.find(e.pointer);
    if (it == m_pointers.end())
        return;
    PointerState& s = it->second;
    PointerEvent pe;
    pe.pointer = e.pointer;
    pe.position = e.position;
    pe.pressPosition = s.pressPosition;
    pe.delta = e.position - s.lastPosition;
    pe.clickCount = s.clickCount;
    // With the default threshold of 12, a move of (8, 9) is about 12.04 long and starts a drag.
    // The flag is set even without a drag handler, so the press can no longer click.
    if (!s.dragging && (e.position - s.pressPosition).length() >= dragThreshold) {
        s.dragging = true;
        if (Component* p = s.press.get(); p && (p->pointerEvents() & kPointerUp))
            p->onPointerUp(pe); // the press is over: it became a drag
        if (Component* d = s.drag.get()) {
            // Moves below the threshold were not passed on, so the first delta covers the whole
            // way from the press and the dragged content does not lag behind.
            pe.delta = e.position - s.pressPosition;
            d->onBeginDrag(pe);
            d->onDrag(pe);
        }
    } else if (s.dragging) {
        if (Component* d = s.drag.get())
            d->onDrag(pe);
    }
    s.lastPosition = e.position;
}

void EventSystem::pointerUp(Scene& scene, const InputEvent& e)
{
    auto it = m_pointers.find(e.pointer);
    if (it == m_pointers.end())
        return;
    // Copied because the entry is erased before any handler runs; the pointer then counts as
    // released whichever way this returns.
    PointerState s = it->second;
    m_pointers.erase(it);
    PointerEvent pe;
    pe.pointer = e.pointer;
    pe.position = e.position;
    pe.pressPosition = s.pressPosition;
    pe.delta = e.position - s.lastPosition;
    pe.clickCount = s.clickCount;
    if (s.dragging) {
        if (Component* d = s.drag.get())
            d->onEndDrag(pe);
        return;
    }
    Component* p = s.press.get();
    if (!p)
        return;
    if (p->pointerEvents() & kPointerUp)
        p->onPointerUp(pe);
    if (!(p->pointerEvents() & kPointerClick) || !s.press.get())
        return;
    GameObject* target = raycast(scene, e.position);
    // Handlers are compared, not targets: pressing a button's label and releasing on its picture
    // still clicks. The mask must match the one in pointerDown, or the two searches could stop at
    // different components.
    if (target && findHandler(target, kPointerDown | kPointerClick) == p)
        p->onPointerClick(pe);
}

} // namespace spotdiff
