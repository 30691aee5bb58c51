#pragma once
// Where an object sits inside its parent's rectangle, in the usual anchor/pivot model:
// anchors are fractions of the parent's rectangle, the pivot a fraction of the object's own.
// With both anchors equal the object has a fixed size (sizeDelta); with spread anchors it stretches
// and sizeDelta is what it has beyond the anchored area. localPosition is the pivot's position
// relative to the parent's pivot, in the parent's local units.
#include "platform/Geometry.h"

namespace spotdiff {

struct RectTransform {
    Vec2 anchorMin {0.5f, 0.5f};
    Vec2 anchorMax {0.5f, 0.5f};
    Vec2 pivot {0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta {100, 100};
    Vec2 scale {1, 1};
    float rotation = 0; // degrees, counter-clockwise

    // The object's size given its parent's size.
    Vec2 size(Vec2 parentSize) const { return (anchorMax - anchorMin) * parentSize + sizeDelta; }
    // The rectangle in the object's own local units (its pivot at the origin).
    Rect localRect(Vec2 parentSize) const
    {
        Vec2 s = size(parentSize);
        return {-s.x * pivot.x, -s.y * pivot.y, s.x, s.y};
    }
    // The pivot's position relative to the parent's pivot.
    Vec2 localPosition(Vec2 parentSize, Vec2 parentPivot) const
    {
        Vec2 parentMin = parentSize * parentPivot * -1.f;
        Vec2 anchorLow = parentMin + anchorMin * parentSize;
        Vec2 anchorHigh = parentMin + anchorMax * parentSize;
        return lerp(anchorLow, anchorHigh, pivot) + anchoredPosition;
    }
    void setLocalPosition(Vec2 position, Vec2 parentSize, Vec2 parentPivot)
    {
        anchoredPosition = anchoredPosition + (position - localPosition(parentSize, parentPivot));
    }
    // Offsets of the corners from the anchors: lower-left (offsetMin) and upper-right (offsetMax).
    Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2 {1, 1} - pivot); }
    void setOffsets(Vec2 lowerLeft, Vec2 upperRight)
    {
        sizeDelta = upperRight - lowerLeft;
        anchoredPosition = lowerLeft + sizeDelta * pivot;
    }
    Affine localTransform(Vec2 parentSize, Vec2 parentPivot) const
    {
        Affine t = Affine::translate(localPosition(parentSize, parentPivot));
        if (rotation != 0)
            t = t * Affine::rotate(rotation);
        return t * Affine::scale(scale);
    }
};

} // namespace spotdiff
