#pragma once
// Drag to move: the object follows the pointer along the enabled axes and keeps the offset at
// which it was grabbed. World and screen are both canvas units here (the canvas is the screen).
#include "platform/Component.h"
#include "platform/Geometry.h"

namespace spotdiff {

class testScroller : public Component {
public:
    bool scrollX = false; // which axes follow the pointer
    bool scrollY = false;
    Vec2 mousePosition;   // the primary pointer, while held
    Vec2 startPosition;   // this object's world position when the pointer went down
    Vec2 differencePoint; // the grab offset: pointer - object

    void configure(const nlohmann::json& fields) override;
    void awake() override { setProcess(true); }
    void update() override;
    unsigned pointerEvents() const override { return kPointerDrag; }
    void onDrag(const PointerEvent& e) override;
};

} // namespace spotdiff
