#pragma once
// Places children in rows once, at wake-up: a grid of equal cells (the level buttons of a
// chapter), or a column of children one under the other whose total height becomes the object's
// own (the chapters of the level list; with resizeParent the scroll content takes it too).
#include "platform/Component.h"
#include "platform/Geometry.h"

#include <string>

namespace spotdiff {

class StackLayout : public Component {
public:
    void configure(const nlohmann::json& fields) override;
    void awake() override { arrange(); }
    void arrange();

    bool grid = false;
    int columns = 4;
    Vec2 cell {200, 200};
    Vec2 spacing {0, 0};
    float top = 0;     // space above the first row
    float bottom = 0;  // space below the last one (column)
    std::string tag;   // only children with this tag (grid); empty: every child
    bool resizeParent = false;
};

} // namespace spotdiff
