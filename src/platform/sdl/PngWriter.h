#pragma once
// Writes screenshots. A 1080x1920 frame at zlib's default level takes most of a second; at the fastest
// level with the Sub filter it is a small fraction of that, and files stay a reasonable size because
// frames are mostly flat UI colour.
#include "platform/Result.h"

#include <cstdint>
#include <filesystem>

namespace spotdiff {

class PngWriter {
public:
    // Pixels are SDL_PIXELFORMAT_ARGB8888 rows of `pitch` bytes; the file is opaque RGB (the alpha
    // of a finished frame carries nothing). A failed write leaves no file behind.
    static Status writeRgb(const std::filesystem::path& file, const std::uint32_t* argb, int width, int height,
                           int pitch);
};

} // namespace spotdiff
