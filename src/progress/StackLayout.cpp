/*
 * Positions an object's children once from layout fields, as a grid of equal cells or as a column.
 * The object's top edge is y = 0 and offsets grow downwards, hence the negative y values.
 */
#include "progress/StackLayout.h"

#include "platform/GameObject.h"

#include <nlohmann/json.hpp>

namespace spotdiff {

namespace {
// Anything but a two-element array yields the fallback; an element that is not a number makes get
// throw.
Vec2 readPair(const nlohmann::json& v, Vec2 fallback)
{
    if (v.is_array() && v.size() == 2)
        return {v[0].get<float>(), v[1].get<float>()};
    return fallback;
}
} // namespace

void StackLayout::configure(const nlohmann::json& fields)
{
    grid = fields.value("mode", std::string("column")) == "grid";
    // At least one column, because arrange divides by this.
    columns = std::max(1, fields.value("columns", columns));
    if (fields.contains("cell"))
        cell = readPair(fields["cell"], cell);
    if (fields.contains("spacing"))
        spacing = readPair(fields["spacing"], spacing);
    top = fields.value("top", top);
    bottom = fields.value("bottom", bottom);
    tag = fields.value("tag", tag);
    resizeParent = fields.value("resizeParent", resizeParent);
}

void StackLayout::arrange()
{
    GameObject& self = gameObject();
    if (grid) {
        int index = 0;
        float width = columns * cell.x + (columns - 1) * spacing.x;
        for (auto& child : self.children()) {
            if (!tag.empty() && child->tag() != tag)
                continue;
            int row = index / columns;
            int col = index % columns;
            RectTransform& r = child->rect();
            r.anchorMin = r.anchorMax = {0.5f, 1};
            r.pivot = {0.5f, 0.5f};
            r.sizeDelta = cell;
            // With 4 columns of 200 and no spacing the width is 800, so the column centres lie at
            // -300, -100, 100 and 300.
            r.anchoredPosition = {-width / 2 + cell.x / 2 + col * (cell.x + spacing.x),
                                  -(top + row * (cell.y + spacing.y) + cell.y / 2)};
            ++index;
        }
        return;
    }
    float y = top;
    for (auto& child : self.children()) {
        if (!child->activeSelf())
            continue;
        RectTransform& r = child->rect();
        r.anchorMin = {0, 1};
        r.anchorMax = {1, 1};
        r.pivot = {0.5f, 1};
        r.sizeDelta.x = 0;
        r.anchoredPosition = {0, -y};
        // Reads the child's height as it is now, so it must be set before arrange runs.
        y += r.sizeDelta.y + spacing.y;
    }
    // Takes back the gap added after the last child: heights 100 and 50, spacing 10, top 5 and
    // bottom 20 give 175, then 185.
    y += bottom - (self.childCount() ? spacing.y : 0);
    self.rect().sizeDelta.y = y;
    if (resizeParent && self.parent())
        self.parent()->rect().sizeDelta.y = y;
}

} // namespace spotdiff
