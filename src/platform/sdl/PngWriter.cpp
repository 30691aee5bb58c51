/*
 * Saves a frame of 32-bit pixels as an RGB PNG through libpng. writeRgb owns the file and its
 * removal after a failure, while encode owns the libpng structures and feeds the rows through
 * them. A libpng error jumps from pngError back into encode, which returns false; its text
 * survives in the PngFailure that writeRgb passed down.
 */
#include "platform/sdl/PngWriter.h"

#include <SDL_endian.h>

#include <csetjmp>
#include <cstdio>
#include <png.h>
#include <string>
#include <system_error>
#include <zlib.h>

namespace spotdiff {

namespace {

struct PngFailure {
    std::jmp_buf jump;
    char message[256] = {};
};

// libpng requires that its error handler never returns, so this one leaves by longjmp. The text is
// copied first, cut to 255 characters when longer.
[[noreturn]] void pngError(png_structp png, png_const_charp text)
{
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", text);
    std::longjmp(failure->jump, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// NOTE: libpng reports errors by longjmp; nothing with a destructor is alive in this frame.
bool encode(std::FILE* out, const std::uint32_t* argb, int width, int height, int pitch, PngFailure& failure)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, pngError, pngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Gives 0 when first called and 1 when pngError jumps back. Both pointers are set before it
    // and not changed after, so they still hold their values in this branch.
    if (setjmp(failure.jump)) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out);
    png_set_compression_level(png, Z_BEST_SPEED);
    // Sub stores each byte minus the same channel of the pixel to its left, so flat colour becomes
    // runs of zeros that even the fastest level packs well.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    // Rows arrive as 32-bit pixels with a byte to drop: B,G,R,A on little-endian, A,R,G,B on big-endian.
    if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    const auto* bytes = reinterpret_cast<const png_byte*>(argb);
    for (int y = 0; y < height; ++y)
        png_write_row(png, bytes + static_cast<size_t>(y) * static_cast<size_t>(pitch));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

Status PngWriter::writeRgb(const std::filesystem::path& file, const std::uint32_t* argb, int width, int height, int pitch)
{
    if (!argb || width <= 0 || height <= 0)
        return Status::failure("nothing to write to '" + file.string() + "'");
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        return Status::failure("cannot create '" + file.string() + "'");
    PngFailure failure;
    bool written = encode(out, argb, width, height, pitch, failure);
    // fclose writes out what stdio still buffers, so a full disk may show only here.
    bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        std::string why = failure.message[0] ? failure.message : "write failed";
        return Status::failure("cannot write PNG '" + file.string() + "': " + why);
    }
    return Status::success();
}

} // namespace spotdiff
