/*
 * Turns a path into packed pixels, one 32-bit value each and no padding between rows. The decoders
 * start from the same whole-file read, size the caller's vector from the image's own header, then
 * let the library write straight into it. decodeLayer looks at the content, not the file name, to
 * choose between the two layer decoders. The vector's old contents are overwritten, so a caller
 * can pass one buffer repeatedly and reuse its memory.
 */
#include "ReferenceDecoders.h"

#include "platform/sdl/RegionLayerDecoder.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <fstream>
#include <string>

namespace spotdiff::bench {

namespace {

struct PngSource {
    const std::vector<unsigned char>* bytes;
    size_t at;
};

void readPng(png_structp png, png_bytep out, png_size_t size)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp in decodePngLibpng, so the copy below
    // never runs past the end of the bytes.
    if (source->at + size > source->bytes->size())
        png_error(png, "truncated");
    std::memcpy(out, source->bytes->data() + source->at, size);
    source->at += size;
}

} // namespace

std::vector<unsigned char> readBytes(const std::filesystem::path& file)
{
    // A file that cannot be opened gives an empty vector, just like an empty file.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool decodeJpeg(const std::filesystem::path& file, std::vector<std::uint32_t>& pixels)
{
    std::vector<unsigned char> bytes = readBytes(file);
    if (bytes.empty())
        return false;
    jpeg_decompress_struct d;
    jpeg_error_mgr error;
    d.err = jpeg_std_error(&error);
    jpeg_create_decompress(&d);
    // The source keeps a pointer into bytes and does not copy them, so the vector must stay alive
    // and unchanged until decoding ends.
    jpeg_mem_src(&d, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d, TRUE);
    // Must follow jpeg_read_header, which sets the default output format, and precede
    // jpeg_start_decompress, which fixes it.
    d.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&d);
    pixels.resize(static_cast<size_t>(d.output_width) * d.output_height);
    while (d.output_scanline < d.output_height) {
        // jpeg_read_scanlines advances output_scanline, which moves the target: at width 3,
        // scanline 2 starts at pixel 6.
        auto* row = reinterpret_cast<JSAMPROW>(pixels.data() + static_cast<size_t>(d.output_scanline) * d.output_width);
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return true;
}

bool decodePngLibpng(const std::filesystem::path& file, std::vector<std::uint32_t>& pixels)
{
    std::vector<unsigned char> bytes = readBytes(file);
    std::vector<png_bytep> rows; // made before setjmp: a longjmp must skip no destructor
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    PngSource source {&bytes, 0};
    png_set_read_fn(png, &source, readPng);
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Adds an opaque fourth byte only where the image has no alpha after expansion, so every pixel
    // fills 32 bits.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_read_update_info(png, info);
    pixels.resize(static_cast<size_t>(width) * height);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(pixels.data() + static_cast<size_t>(y) * width);
    // Takes all row pointers at once because an interlaced image revisits its rows over several
    // passes.
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool decodeRegionLayer(const std::filesystem::path& file, std::vector<std::uint32_t>& pixels)
{
    std::vector<unsigned char> bytes = readBytes(file);
    int width = 0, height = 0;
    bool opaque = false;
    std::string message;
    if (!RegionLayerDecoder::size(bytes, width, height, message))
        return false;
    pixels.resize(size_t(width) * height);
    return RegionLayerDecoder::decodeInto(bytes, pixels.data(), width * 4, width, height, opaque, message);
}

bool decodeLayer(const std::filesystem::path& file, std::vector<std::uint32_t>& pixels)
{
    return RegionLayerDecoder::isRegionLayer(readBytes(file)) ? decodeRegionLayer(file, pixels) : decodePngLibpng(file, pixels);
}

} // namespace spotdiff::bench
