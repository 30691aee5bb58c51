#pragma once

#include "Color.h"
#include "PropKind.h"

#include <cstdint>
#include <span>

namespace levelgen {

// What the generator knows about a kind of object besides how to draw it.
struct KindInfo {
    const char* name;
    SwapGroup group; // kinds of one group may replace each other
    // Extent at scale 1 around the anchor (bottom centre): width, and height above it.
    double width;
    double height;
    bool mirrorable; // looks different when flipped left to right
    std::uint32_t detailMask; // the detail bits its painter honours
    std::span<const std::uint32_t> primaries; // plausible colours, 0xRRGGBB
    std::span<const std::uint32_t> secondaries;
    std::span<const std::uint32_t> accents;
};

namespace PropCatalog {

const KindInfo& info(PropKind kind);
const char* name(PropKind kind);

} // namespace PropCatalog

} // namespace levelgen
