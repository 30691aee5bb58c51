/*
 * Copies the placement keys of a description into a RectTransform. The keys are applied in the
 * fixed order of the code, whatever their order in the JSON, because later ones override what
 * earlier ones set. A key that is absent leaves its field as the caller had it, apart from the
 * size that a stretching anchor resets.
 */
#include "platform/layout/RectTransformReader.h"

#include "platform/layout/LayoutContext.h"

#include <algorithm>
#include <iterator>

namespace spotdiff {

namespace {

struct AnchorPreset {
    const char* name;
    Vec2 min, max;
};
// Equal min and max on an axis pin the object to a point there; different ones stretch it.
// Vertical 1 is the top and 0 the bottom.
const AnchorPreset kAnchors[] = {
    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}},   {"stretch", {0, 0}, {1, 1}},
    {"top", {0.5f, 1}, {0.5f, 1}},            {"bottom", {0.5f, 0}, {0.5f, 0}},
    {"left", {0, 0.5f}, {0, 0.5f}},           {"right", {1, 0.5f}, {1, 0.5f}},
    {"top-left", {0, 1}, {0, 1}},             {"top-right", {1, 1}, {1, 1}},
    {"bottom-left", {0, 0}, {0, 0}},          {"bottom-right", {1, 0}, {1, 0}},
    {"top-stretch", {0, 1}, {1, 1}},          {"bottom-stretch", {0, 0}, {1, 0}},
    {"left-stretch", {0, 0}, {0, 1}},         {"right-stretch", {1, 0}, {1, 1}},
    {"middle-stretch", {0, 0.5f}, {1, 0.5f}}, {"center-stretch", {0.5f, 0}, {0.5f, 1}},
};

} // namespace

void RectTransformReader::read(const nlohmann::json& desc, RectTransform& r)
{
    if (desc.contains("anchor")) {
        const nlohmann::json& a = desc["anchor"];
        if (a.is_string()) {
            std::string s = a.get<std::string>();
            auto it = std::find_if(std::begin(kAnchors), std::end(kAnchors), [&](auto& p) { return s == p.name; });
            // layoutFail does not return, so the end iterator is never dereferenced below.
            if (it == std::end(kAnchors))
                layoutFail("unknown anchor \"" + s + "\"");
            r.anchorMin = it->min;
            r.anchorMax = it->max;
        } else if (a.is_array() && a.size() == 4) {
            r.anchorMin = {LayoutContext::number(a[0], "anchor"), LayoutContext::number(a[1], "anchor")};
            r.anchorMax = {LayoutContext::number(a[2], "anchor"), LayoutContext::number(a[3], "anchor")};
        } else {
            layoutFail("\"anchor\" must be a preset name or [minX, minY, maxX, maxY]");
        }
        // Stretched objects fill their anchors unless told otherwise.
        if (r.anchorMin.x != r.anchorMax.x)
            r.sizeDelta.x = 0;
        // Each axis is decided alone: "top-stretch" runs from (0, 1) to (1, 1), so the width is
        // reset and the height kept.
        if (r.anchorMin.y != r.anchorMax.y)
            r.sizeDelta.y = 0;
    }
    if (desc.contains("pivot"))
        r.pivot = LayoutContext::vec2(desc["pivot"], "pivot");
    // This must follow the anchor, or the reset above would wipe out an explicit size.
    if (desc.contains("size"))
        r.sizeDelta = LayoutContext::vec2(desc["size"], "size");
    if (desc.contains("pos"))
        r.anchoredPosition = LayoutContext::vec2(desc["pos"], "pos");
    if (desc.contains("offsets")) {
        const nlohmann::json& o = desc["offsets"];
        if (!o.is_array() || o.size() != 4)
            layoutFail("\"offsets\" must be [left, bottom, right, top] insets");
        float l = LayoutContext::number(o[0], "offsets"), b = LayoutContext::number(o[1], "offsets");
        float rt = LayoutContext::number(o[2], "offsets"), t = LayoutContext::number(o[3], "offsets");
        // Insets count inwards, so right and top change sign when measured from the upper corner:
        // [10, 20, 30, 40] passes {10, 20} and {-30, -40}.
        r.setOffsets({l, b}, {-rt, -t});
    }
    if (desc.contains("scale"))
        r.scale = LayoutContext::vec2(desc["scale"], "scale");
    if (desc.contains("rotation"))
        r.rotation = LayoutContext::number(desc["rotation"], "rotation");
}

} // namespace spotdiff
