#pragma once

#include "Image.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace levelgen {

// The built-in levels' difference layer: only the boxes of the layer that hold anything, so that
// opening a level costs what its differences hold rather than a whole picture's inflate.
//
// Little-endian throughout:
//   0  8  magic "SDLAYER" 0x1A
//   8  2  version (1)
//  10  2  flags (0)
//  12  4  width        16  4  height        (of the whole layer)
//  20  4  region count
//  24  4  pixel bytes: the sum of 4 * w * h over the regions, the exact size of the inflated stream
//  28  4  compressed bytes
//  32     per region: x, y, w, h as 16-bit values; every region non-empty and inside the layer
//   ...   the compressed bytes: raw deflate of the regions' pixels in order, each region's rows top to
//         bottom, each row RGBA with straight alpha and every byte stored as its difference from the
//         same channel of the pixel to its left (the row's first pixel as it is)
//   end   CRC-32 of every byte before it
// Everything outside the regions is 0,0,0,0. The regions hold every pixel of the layer that is not
// 0,0,0,0, transparent ones included: the layer's transparent rim carries the picture's colour so
// that filtering at its edge blends into the picture rather than into black.
namespace RegionLayer {

constexpr std::uint16_t Version = 1;
constexpr std::size_t HeaderBytes = 32;
constexpr std::size_t RegionBytes = 8;
constexpr std::uint32_t MaxRegions = 1u << 16;

struct Region {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Region&) const = default;
};

// Boxes covering every pixel of `layer` that is not 0,0,0,0: tight boxes round each patch, merged
// where they overlap or where merging costs little. None when the layer is empty.
std::vector<Region> regionsOf(const Image& layer);

std::vector<std::uint8_t> encode(const Image& layer);

// True when the bytes start with the format's magic.
bool isRegionLayer(std::span<const std::uint8_t> bytes);

// The layer as a whole picture; nullopt (and why) for anything malformed, however little.
std::optional<Image> decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

} // namespace RegionLayer

} // namespace levelgen
