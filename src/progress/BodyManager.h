#pragma once
// A calendar page's grid of days, seven to a row with Sunday first: empty cells before the 1st
// and after the last day fill the first and last rows (28 to 42 cells). The cells are made from
// two templates, `buttonPrefab` for a day and `placeHolderPrefab` for an empty cell, and laid out
// from the top left, `cell` units each with `spacing` between them.
#include "platform/Component.h"
#include "platform/Geometry.h"
#include "progress/ButtonManager.h"

#include <vector>

namespace spotdiff {

struct Template;

class BodyManager : public Component {
public:
    const Template* buttonPrefab = nullptr;
    const Template* placeHolderPrefab = nullptr;
    std::vector<GameObject*> cells; // in grid order
    Vec2 cell {140, 120};
    Vec2 spacing {4, 4};

    void configure(const nlohmann::json& fields) override;
    void declareFields(FieldBinder& binder) override;
    void Initialize(int year, int month, ButtonManager::ClickHandler clickEventHandler);

    // The day each cell of a month's grid holds, 0 for an empty cell.
    static std::vector<int> cellDays(int year, int month);
};

} // namespace spotdiff
