#pragma once
// Turns a JPEG or PNG file into 32-bit pixels ready for a texture. JPEGs go straight through
// libjpeg-turbo so that a size hint can use its DCT scaling: a thumbnail decoded at 1/4 scale costs a
// fraction of a full decode, which is what keeps a screen of level thumbnails fast to open. PNGs go
// straight through libpng into the texture's pixel order, with no converted copy in between (a level's
// difference layer is the largest picture the game opens). Other formats go through SDL_image.
#include "platform/RenderBackend.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace spotdiff {

struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // SDL_PIXELFORMAT_ARGB8888, rows packed, top row first
    bool opaque = true;                // every alpha is 255, so blending can be skipped
};

// A picture file read into memory with the size it decodes to, not decoded yet: the caller can make
// the pixels' home (a texture's own memory) first and have decodeInto write straight into it.
struct EncodedPicture {
    enum class Format : std::uint8_t { Jpeg, Png, Decoded };
    std::filesystem::path file;
    std::vector<unsigned char> bytes;
    PictureHint hint;
    Format format = Format::Jpeg;
    int width = 0; // of the decoded picture, the hint's scaling applied
    int height = 0;
    std::optional<DecodedPicture> decoded; // Format::Decoded: formats whose size only a full decode tells
};

class PictureDecoder {
public:
    // Reads and decodes the file; the error names the file and what went wrong.
    static Result<DecodedPicture> decodeFile(const std::filesystem::path& file, PictureHint hint = {});

    // Reads the file and its header (no pixels decoded, except for the rare formats SDL_image handles).
    static Result<EncodedPicture> readFile(const std::filesystem::path& file, PictureHint hint = {});
    // Decodes into width x height ARGB8888 pixels whose rows are `pitch` bytes apart; true when every
    // alpha is 255. Safe on any thread: it touches nothing but its arguments.
    static Result<bool> decodeInto(const EncodedPicture& picture, std::uint32_t* pixels, int pitch);

    // The JPEG scale denominator (1, 2, 4 or 8) for a picture of this size: the smallest picture
    // that is still at least as large as the hint on every side the hint limits.
    static int jpegScaleDenominator(int width, int height, PictureHint hint);
};

} // namespace spotdiff
