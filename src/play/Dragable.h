#pragma once
// On the first play picture's content: runs the tutorial's zoom step. Once the player starts to
// zoom while the pinch hands are up, it takes over: zoom 3, a glide onto the chosen difference
// (the other picture follows), pointing hands on both copies; then tut is set and it stops.
#include "platform/Component.h"
#include "platform/Geometry.h"

namespace spotdiff {

class GameObject;

class Dragable : public Component {
public:
    static constexpr float kZoom = 3;

    GameObject* picOther = nullptr; // the other picture's content
    bool tut = false;               // the zoom step is done; cleared when a level is left

    // Where the content goes at zoom 3: the difference at the frame's centre, inside the pan limits.
    Vec2 stepTarget() const;

    void declareFields(FieldBinder& binder) override;
    void awake() override { setProcess(true); }
    void update() override;
};

} // namespace spotdiff
