#pragma once
// Turns a JPEG or PNG file into 32-bit pixels ready for a texture. JPEGs go straight through
// libjpeg-turbo so that a size hint can use its DCT scaling: a thumbnail decoded at 1/4 scale costs a
// fraction of a full decode, which is what keeps a screen of level thumbnails fast to open.
#include "platform/RenderBackend.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace spotdiff {

struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // SDL_PIXELFORMAT_ARGB8888, rows packed, top row first
    bool opaque = true;                // every alpha is 255, so blending can be skipped
};

class PictureDecoder {
public:
    // Reads and decodes the file; the error names the file and what went wrong.
    static Result<DecodedPicture> decodeFile(const std::filesystem::path& file, PictureHint hint = {});

    // The JPEG scale denominator (1, 2, 4 or 8) for a picture of this size: the smallest picture
    // that is still at least as large as the hint on every side the hint limits.
    static int jpegScaleDenominator(int width, int height, PictureHint hint);
};

} // namespace spotdiff
