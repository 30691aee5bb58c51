/*
 * Builds a month's grid in two steps: cellDays works out which day each cell holds, then
 * Initialize makes an object for each entry and places it. Day cells get the click handler through
 * their ButtonManager, which reads the page above them for its marks. A rebuild destroys the
 * previous cells, so pointers taken from the list must not be kept across calls.
 */
#include "progress/BodyManager.h"

#include "core/DailyKeys.h"
#include "platform/GameObject.h"
#include "platform/Layout.h"
#include "progress/GameManager.h"

#include <nlohmann/json.hpp>

namespace spotdiff {

void BodyManager::configure(const nlohmann::json& fields)
{
    if (fields.contains("cell"))
        cell = {fields["cell"][0].get<float>(), fields["cell"][1].get<float>()};
    if (fields.contains("spacing"))
        spacing = {fields["spacing"][0].get<float>(), fields["spacing"][1].get<float>()};
}

void BodyManager::declareFields(FieldBinder& binder)
{
    binder.prefab("buttonPrefab", buttonPrefab);
    binder.prefab("placeHolderPrefab", placeHolderPrefab);
}

std::vector<int> BodyManager::cellDays(int year, int month)
{
    int days = daily::daysInMonth(year, month);
    int lead = daily::weekday({year, month, 1});
    // Rounds up to whole weeks: 31 days starting on a Friday (lead 5) give (31 + 5 + 6) / 7 * 7 =
    // 42 cells, and 28 days starting on a Sunday give 28.
    int count = (days + lead + 6) / 7 * 7;
    std::vector<int> out(static_cast<size_t>(count), 0);
    for (int k = lead; k < lead + days; ++k)
        out[static_cast<size_t>(k)] = k - lead + 1;
    return out;
}

void BodyManager::Initialize(int year, int month, ButtonManager::ClickHandler clickEventHandler)
{
    for (GameObject* c : cells)
        c->destroy();
    cells.clear();
    Layout* layout = Layout::current();
    // The old cells are already gone here, so a missing layout or template leaves an empty grid.
    if (!layout || !buttonPrefab || !placeHolderPrefab)
        return;
    std::vector<int> days = cellDays(year, month);
    for (size_t k = 0; k < days.size(); ++k) {
        GameObject& c = layout->instantiate(days[k] == 0 ? *placeHolderPrefab : *buttonPrefab, gameObject());
        if (GameManager* game = GameManager::Instance)
            game->themeObject(c);
        RectTransform& r = c.rect();
        r.anchorMin = r.anchorMax = {0, 1};
        r.pivot = {0, 1};
        r.sizeDelta = cell;
        int column = static_cast<int>(k % 7), row = static_cast<int>(k / 7);
        // Rows run downwards, hence the negative y: with the default sizes k = 9 is column 2, row
        // 1, placed at (288, -124).
        r.anchoredPosition = {column * (cell.x + spacing.x), -row * (cell.y + spacing.y)};
        if (days[k] != 0)
            if (auto* manager = c.getComponent<ButtonManager>())
                manager->Initialize(std::to_string(days[k]), clickEventHandler);
        cells.push_back(&c);
    }
}

} // namespace spotdiff
