#pragma once
// Turns pointer input into UI events. A press goes to the topmost shown touch target under the
// pointer (an image or text with raycastTarget, below no opacity group that stops touches, inside
// every clipping frame above it, and not below a picture or text those frames leave wholly out of
// view, which the renderer does not draw) and bubbles up to the first component that takes that event.
// Moving further than the drag threshold turns the press into a drag of the first drag handler
// above the target; a drag is never a click. A release over the same handler that took the press is
// a click. A drag handler above the pressed control hears the press too (double taps on zoom frames).
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/RenderBackend.h"

#include <map>
#include <vector>

namespace spotdiff {

class Scene;

class EventSystem {
public:
    float dragThreshold = 12; // canvas units

    // One frame's events, presses already counted by Input::feed (their tapCount).
    void process(Scene& scene, const std::vector<InputEvent>& events);
    // The topmost touch target at a canvas point, or nullptr.
    GameObject* raycast(Scene& scene, Vec2 point) const;
    // The first component from the object upwards that takes one of the events in the mask.
    static Component* findHandler(GameObject* from, unsigned mask);

private:
    struct Handler {
        ObjectHandle object;
        Component* component = nullptr;
        Component* get() const { return object.get() ? component : nullptr; }
    };
    struct PointerState {
        Handler press;
        Handler drag;
        Vec2 pressPosition;
        Vec2 lastPosition;
        bool dragging = false;
        int clickCount = 1;
    };
    void pointerDown(Scene& scene, const InputEvent& e);
    void pointerMove(const InputEvent& e);
    void pointerUp(Scene& scene, const InputEvent& e);
    std::map<int, PointerState> m_pointers;
};

} // namespace spotdiff
