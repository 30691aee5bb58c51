#pragma once
// A viewport that scrolls its content child by dragging and by the mouse wheel, with inertia and
// an elastic edge. The viewport clips what it shows (add RectClip to the same object).
#include "platform/Component.h"
#include "platform/GameObject.h"

#include <functional>

namespace spotdiff {

class ScrollArea : public Component {
public:
    ObjectHandle content;
    bool vertical = true;
    bool horizontal = false;
    float decelerationRate = 0.135f; // velocity kept after one second
    float wheelStep = 120;           // units per wheel notch
    std::function<void()> onScrolled;

    void awake() override;
    void update() override;
    unsigned pointerEvents() const override { return kPointerDrag | kPointerScroll; }
    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;
    void onScroll(const PointerEvent& e, float wheel) override;

    // 1 = top, 0 = bottom (vertical); 0 = left, 1 = right (horizontal).
    float verticalPosition() const;
    void setVerticalPosition(float position);
    // Scrolls so that the descendant's rectangle is fully inside the viewport (no animation).
    void scrollIntoView(const GameObject& descendant);
    // How far the content must move to be back inside its limits (0 when inside).
    Vec2 overshoot() const;
    bool dragging() const { return m_dragging; }

private:
    void moveContent(Vec2 delta);
    Vec2 m_velocity;
    bool m_dragging = false;
};

} // namespace spotdiff
