#pragma once
// A frame whose content can be zoomed (pinch, mouse wheel, double tap) and panned (drag) within
// limits, easing from the current zoom to the target zoom. Followers take the content's scale, so
// several pictures can show one zoom; a view linked to another hands its gestures to that one.
// onMoved runs whenever the content moved or scaled.
#include "platform/Component.h"
#include "platform/GameObject.h"

#include <functional>
#include <vector>

namespace spotdiff {

class ZoomView : public Component {
public:
    ObjectHandle content;
    std::vector<ObjectHandle> followers;
    ObjectHandle linkedTo;        // the view that does the zooming for this one
    float minZoom = 1;
    float maxZoom = 4;
    float smoothing = 12;         // 1/s: how fast current follows target
    float doubleTapZoom = 2.5f;
    float wheelFactor = 1.25f;    // per notch
    std::vector<std::function<void()>> onMoved;

    float currentZoom() const { return m_current; }
    float targetZoom() const { return m_target; }
    void setCurrentZoom(float zoom);
    void setTargetZoom(float zoom);
    // Zooms towards the target keeping this canvas point still.
    void zoomAbout(Vec2 canvasPoint, float target);
    bool pinching() const { return m_pinching; }

    void awake() override;
    void update() override;
    unsigned pointerEvents() const override { return kPointerDrag | kPointerScroll | kPointerDown; }
    void onPointerDown(const PointerEvent& e) override;
    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;
    void onScroll(const PointerEvent& e, float wheel) override;

private:
    ZoomView& primary();
    void apply();
    void clampPan();
    void notifyMoved();
    float m_current = 1;
    float m_target = 1;
    Vec2 m_focus;          // frame-local point kept still while zooming
    bool m_hasFocus = false;
    bool m_pinching = false;
    float m_pinchStartDistance = 0;
    float m_pinchStartZoom = 1;
    ObjectHandle m_pinchFrame;               // the frame under the pinch (this one or a linked one)
    std::vector<int> m_pressedPointers;      // touches that went down on this view or a linked one
    std::vector<ObjectHandle> m_linkedViews; // views linked to this one, as they come up
};

} // namespace spotdiff
