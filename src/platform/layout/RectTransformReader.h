#pragma once
// Where an object sits: the keys "anchor", "pivot", "size", "pos", "offsets", "scale" and
// "rotation" of an object description.
#include "platform/RectTransform.h"

#include <nlohmann/json.hpp>

namespace spotdiff {

class RectTransformReader {
public:
    static constexpr const char* kKeys[] = {"anchor", "pivot", "pos", "size", "offsets", "scale", "rotation"};
    // Throws LayoutError on a bad value (see LayoutContext.h).
    static void read(const nlohmann::json& desc, RectTransform& rect);
};

} // namespace spotdiff
