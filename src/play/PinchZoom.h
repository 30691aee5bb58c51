#pragma once
// Two-finger zoom and one-finger pan of a single object, on its own (no ZoomView): spreading the
// fingers scales the object up by scale_factor a frame about the point between them, up to
// MAXSCALE; closing them scales it down to MIN_SCALE. A one-finger drag pans at a tenth of the
// finger's speed, kept where the enlarged object still covers its view. Lifting a finger below
// scale 1 springs the object back home; a double tap does the same at any scale, and so does
// hiding the object.
//
// At start the object is moved under a generated pivot object, "ParentObject", which carries the
// zoom: its scale is the zoom, and it is moved to the fingers' point before it scales (the object
// is shifted back so that nothing jumps).
//
// The camera: our canvas has no camera of its own, so the behaviour looks through the object's
// view, the nearest clipping frame above it (the whole canvas when there is none). Its world is
// the canvas, in canvas units, with the origin at the view's centre: world = canvas - view centre.
// ScreenSize, the world point of the view's top-right corner, is half the view's size; both are
// read every frame, so a view that moves with its panel keeps working. The pan limits are
// measured from that origin, so an object laid out to fill its view keeps covering it.
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Geometry.h"

namespace spotdiff {

class PinchZoom : public Component {
public:
    float scale_factor = 0.07f; // scale change per frame of pinching
    float MAXSCALE = 6;
    float MIN_SCALE = 0.6f;     // smallest scale while pinching

    bool isMousePressed = false; // the primary pointer is held
    Vec2 prevDist, curDist;      // previous and current vector between the two touches
    Vec2 midPoint;               // world point between the two touches
    Vec2 ScreenSize;             // world point of the view's top-right corner
    Vec2 originalPos;            // the object's world position at start (its home)
    GameObject* parentObject = nullptr; // the pivot; it owns this object, so it lives as long
    // Where the pivot is: the last point used for scaling, or home. Each object keeps its own, so
    // that one object's pinch never leaves another scaling about a stale pivot.
    Vec2 prevPos;

    // World point of a canvas point, and back (see the camera above).
    Vec2 worldPoint(Vec2 canvasPoint) const;
    Vec2 canvasPoint(Vec2 worldPoint) const;
    // World position of this object's pivot.
    Vec2 worldPosition() const { return worldPoint(gameObject().worldPosition()); }

    void configure(const nlohmann::json& fields) override;
    void awake() override { setProcess(true); }
    void start() override;
    void onDisable() override; // back home, unzoomed
    void update() override;

private:
    Vec2 pivotScale() const;
    void setWorldPosition(GameObject& object, Vec2 world);
    void updateCamera();
    void pan();
    void checkDoubleTap();
    void checkTwoFingers();
    void goHome();
    // The nearest world position to `at` where the zoomed object still covers its view.
    Vec2 covering(Vec2 at) const;
    void keepCovering();
    void scaleFromPosition(Vec2 scale, Vec2 point);

    ObjectHandle m_view; // the clipping frame the object is seen through; none: the canvas
    Vec2 m_cameraCentre; // canvas point of the world origin
};

} // namespace spotdiff
