#pragma once
// The built-in levels' difference layer as a region layer: only the boxes that hold anything, the
// rest of the picture transparent. Opening a level decodes its layer on the critical path, and a
// PNG of a mostly empty layer still costs a whole picture's inflate and unfilter; this costs what
// the boxes hold, plus clearing the rest.
//
// The format (little-endian; the level generator writes it):
//   0  8  magic "SDLAYER" 0x1A
//   8  2  version (1)           10  2  flags (0)
//  12  4  width                 16  4  height
//  20  4  region count          24  4  pixel bytes (the sum of 4 * w * h over the regions)
//  28  4  compressed bytes
//  32     per region x, y, w, h as 16-bit values
//   ...   raw deflate of the regions' pixels, region after region, rows top to bottom, RGBA with
//         straight alpha, each byte stored as its difference from the same channel of the pixel to
//         its left (a row's first pixel as it is)
//   end   CRC-32 of every byte before it
// Everything is checked before a pixel is written: the sizes against the picture bounds, the file's
// length against its header, the checksum, every region non-empty and inside the picture, the pixel
// bytes equal to what the regions need and no more than the picture holds, and the stream inflating
// to exactly that size while using exactly its own bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace spotdiff {

class RegionLayerDecoder {
public:
    static constexpr std::size_t kHeaderBytes = 32;
    static constexpr std::size_t kRegionBytes = 8;
    static constexpr std::uint32_t kMaxRegions = 1u << 16;

    // True when the bytes start with the format's magic.
    static bool isRegionLayer(const std::vector<unsigned char>& bytes);

    // The picture's size from a header that passes every check that needs no pixels (the checksum
    // included); false with the reason in `message` otherwise.
    static bool size(const std::vector<unsigned char>& bytes, int& width, int& height, std::string& message);

    // Decodes into width x height ARGB8888 pixels whose rows are `pitch` bytes apart (the size that
    // size() gave): transparent black outside the regions. `opaque` is true only when the regions
    // cover the picture with every alpha 255. Safe on any thread.
    static bool decodeInto(const std::vector<unsigned char>& bytes, std::uint32_t* pixels, int pitch, int width, int height,
                           bool& opaque, std::string& message);
};

} // namespace spotdiff
