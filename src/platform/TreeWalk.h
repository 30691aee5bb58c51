#pragma once
// Shared by the renderer and the hit test: visits the shown part of the tree in drawing order,
// carrying each object's world transform and size down from its parent instead of recomputing
// them from the root for every object.
#include "platform/GameObject.h"

namespace spotdiff {

struct WalkState {
    Affine world;  // local units -> canvas units
    Vec2 size;     // the object's size
    Vec2 pivot;    // the object's pivot
};

inline WalkState childState(const WalkState& parent, const GameObject& child)
{
    const RectTransform& r = child.rect();
    WalkState s;
    s.world = parent.world * r.localTransform(parent.size, parent.pivot);
    s.size = r.size(parent.size);
    s.pivot = r.pivot;
    return s;
}

inline WalkState rootState(const GameObject& root)
{
    const RectTransform& r = root.rect();
    return {Affine::translate(r.anchoredPosition) * Affine::scale(r.scale), r.sizeDelta, r.pivot};
}

inline Rect boundsOf(const Affine& t, const Rect& r)
{
    Vec2 c[4] = {t.apply({r.x, r.y}), t.apply({r.x + r.w, r.y}), t.apply({r.x, r.y + r.h}), t.apply({r.x + r.w, r.y + r.h})};
    float x0 = c[0].x, x1 = x0, y0 = c[0].y, y1 = y0;
    for (Vec2 p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace spotdiff
