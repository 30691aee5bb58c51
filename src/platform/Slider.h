#pragma once
// A value between min and max, drawn by a fill child (named "Fill") whose horizontal fill follows
// the value. Dragging along it sets the value when it is interactable.
#include "platform/Component.h"

#include <functional>

namespace spotdiff {

class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = false;
    std::function<void(float)> onValueChanged;

    float value() const { return m_value; }
    void setValue(float value);
    float normalizedValue() const;

    void awake() override { refresh(); }
    unsigned pointerEvents() const override { return interactable ? (kPointerDown | kPointerDrag) : kPointerNone; }
    void onPointerDown(const PointerEvent& e) override { setFromPointer(e.position); }
    void onDrag(const PointerEvent& e) override { setFromPointer(e.position); }
    void onBeginDrag(const PointerEvent& e) override { setFromPointer(e.position); }

private:
    void refresh();
    void setFromPointer(Vec2 position);
    float m_value = 0;
};

} // namespace spotdiff
