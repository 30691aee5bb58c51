#include "platform/sdl/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <jpeglib.h>

namespace spotdiff {

namespace {

constexpr unsigned char kJpegMagic[] = {0xFF, 0xD8, 0xFF};

bool startsWith(const std::vector<unsigned char>& bytes, const unsigned char* magic, size_t size)
{
    return bytes.size() >= size && std::memcmp(bytes.data(), magic, size) == 0;
}

Result<std::vector<unsigned char>> readWholeFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in)
        return Result<std::vector<unsigned char>>::failure("cannot open picture '" + file.string() + "'");
    auto size = static_cast<std::streamoff>(in.tellg());
    std::vector<unsigned char> bytes(static_cast<size_t>(std::max<std::streamoff>(size, 0)));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        return Result<std::vector<unsigned char>>::failure("cannot read picture '" + file.string() + "'");
    return Result<std::vector<unsigned char>>::success(std::move(bytes));
}

// ---------------------------------------------------------------------------------------------
// JPEG through libjpeg-turbo
// ---------------------------------------------------------------------------------------------

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegErrorExit(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

void jpegQuiet(j_common_ptr, int) {}

// NOTE: libjpeg reports errors by longjmp. Everything this function owns that has a destructor lives
// in the caller (out, message), so the jump skips no destructor; decompress is destroyed on both paths.
// Returns false and fills message on failure; sets unsupported for colour spaces we leave to SDL_image.
bool decodeJpeg(const std::vector<unsigned char>& bytes, PictureHint hint, DecodedPicture& out, std::string& message,
                bool& unsupported)
{
    jpeg_decompress_struct decompress;
    JpegError error;
    decompress.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.emit_message = jpegQuiet;
    if (setjmp(error.jump)) {
        message = error.message;
        jpeg_destroy_decompress(&decompress);
        return false;
    }
    jpeg_create_decompress(&decompress);
    jpeg_mem_src(&decompress, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&decompress, TRUE);
    if (decompress.jpeg_color_space == JCS_CMYK || decompress.jpeg_color_space == JCS_YCCK) {
        unsupported = true;
        jpeg_destroy_decompress(&decompress);
        return false;
    }
    decompress.scale_num = 1;
    decompress.scale_denom = static_cast<unsigned>(PictureDecoder::jpegScaleDenominator(
        static_cast<int>(decompress.image_width), static_cast<int>(decompress.image_height), hint));
    // ARGB8888 is B,G,R,A in memory on little-endian machines: libjpeg-turbo writes it directly.
    decompress.out_color_space = SDL_BYTEORDER == SDL_LIL_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(&decompress);

    out.width = static_cast<int>(decompress.output_width);
    out.height = static_cast<int>(decompress.output_height);
    out.opaque = true;
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    while (decompress.output_scanline < decompress.output_height) {
        JSAMPROW rows[4];
        int count = 0;
        for (; count < 4 && decompress.output_scanline + static_cast<unsigned>(count) < decompress.output_height; ++count)
            rows[count] = reinterpret_cast<JSAMPROW>(
                out.pixels.data() + static_cast<size_t>(decompress.output_scanline + static_cast<unsigned>(count)) *
                                        static_cast<size_t>(out.width));
        jpeg_read_scanlines(&decompress, rows, static_cast<JDIMENSION>(count));
    }
    jpeg_finish_decompress(&decompress);
    jpeg_destroy_decompress(&decompress);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Everything else through SDL_image
// ---------------------------------------------------------------------------------------------

Result<DecodedPicture> decodeWithSdlImage(const std::vector<unsigned char>& bytes, const std::filesystem::path& file)
{
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (!loaded)
        return Result<DecodedPicture>::failure("cannot decode picture '" + file.string() + "': " + IMG_GetError());
    bool sourceHasAlpha = loaded->format->Amask != 0 || loaded->format->palette != nullptr ||
                          SDL_HasColorKey(loaded) == SDL_TRUE;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!converted)
        return Result<DecodedPicture>::failure("cannot convert picture '" + file.string() + "': " + SDL_GetError());

    DecodedPicture out;
    out.width = converted->w;
    out.height = converted->h;
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width),
                    static_cast<const std::uint8_t*>(converted->pixels) + static_cast<size_t>(y) * static_cast<size_t>(converted->pitch),
                    static_cast<size_t>(out.width) * 4);
    SDL_FreeSurface(converted);
    out.opaque = true;
    if (sourceHasAlpha) {
        for (std::uint32_t pixel : out.pixels) {
            if ((pixel >> 24) != 0xFF) {
                out.opaque = false;
                break;
            }
        }
    }
    return Result<DecodedPicture>::success(std::move(out));
}

} // namespace

int PictureDecoder::jpegScaleDenominator(int width, int height, PictureHint hint)
{
    if (hint.maxWidth <= 0 && hint.maxHeight <= 0)
        return 1;
    int chosen = 1;
    for (int denominator : {2, 4, 8}) {
        // libjpeg rounds scaled sizes up.
        int scaledWidth = (width + denominator - 1) / denominator;
        int scaledHeight = (height + denominator - 1) / denominator;
        bool wideEnough = hint.maxWidth <= 0 || scaledWidth >= hint.maxWidth;
        bool tallEnough = hint.maxHeight <= 0 || scaledHeight >= hint.maxHeight;
        if (!wideEnough || !tallEnough)
            break;
        chosen = denominator;
    }
    return chosen;
}

Result<DecodedPicture> PictureDecoder::decodeFile(const std::filesystem::path& file, PictureHint hint)
{
    auto bytes = readWholeFile(file);
    if (!bytes)
        return Result<DecodedPicture>::failure(bytes.error());
    const auto& data = bytes.value();
    if (data.empty())
        return Result<DecodedPicture>::failure("picture '" + file.string() + "' is empty");

    if (startsWith(data, kJpegMagic, sizeof kJpegMagic)) {
        DecodedPicture out;
        std::string message;
        bool unsupported = false;
        if (decodeJpeg(data, hint, out, message, unsupported))
            return Result<DecodedPicture>::success(std::move(out));
        if (!unsupported)
            return Result<DecodedPicture>::failure("cannot decode JPEG '" + file.string() + "': " + message);
    }
    // PNG, and whatever else SDL_image knows (CMYK JPEGs among them).
    return decodeWithSdlImage(data, file);
}

} // namespace spotdiff
