/*
 * Converts pictures between Image's RGBA bytes and JPEG or PNG data in memory, and moves whole
 * files between memory and disk. The codecs do no file access, so callers pair them with readFile
 * and writeFile. libjpeg runs row by row and comes back from errors by longjmp, while libpng's
 * simplified API reports them by return value. Encoders signal failure with an empty vector,
 * decoders with nullopt and an optional message.
 */
#include "ImageCodec.h"

#include <cstdio>
#include <csetjmp>
#include <cstring>
#include <fstream>

#include <jpeglib.h>
#include <png.h>

namespace levelgen::ImageCodec {

namespace {

// mgr must stay the first member: libjpeg holds just a pointer to it, which jpegErrorExit casts
// back to the whole JpegError.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg expects this handler not to return. It formats the message while info is still valid,
// then jumps to the caller's setjmp, which yields 1 the second time.
void jpegErrorExit(j_common_ptr info)
{
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

// Swallows warnings and trace output. Damage libjpeg can work around goes unreported and the file
// still decodes; errors take the jpegErrorExit route instead.
void jpegSilence(j_common_ptr, int) {}

} // namespace

// NOTE: the two JPEG functions longjmp out of libjpeg on error; nothing with a
// destructor may be created between setjmp and the end of the libjpeg calls.
std::vector<std::uint8_t> encodeJpeg(const Image& image, int quality)
{
    // JPEG has no alpha, so the fourth byte is dropped and a transparent pixel keeps its stored
    // colour: pixel 2 goes from bytes 8-10 to bytes 6-8.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(image.width()) * image.height() * 3);
    const std::uint8_t* src = image.data().data();
    for (std::size_t i = 0, n = rgb.size() / 3; i < n; ++i) {
        rgb[i * 3 + 0] = src[i * 4 + 0];
        rgb[i * 3 + 1] = src[i * 4 + 1];
        rgb[i * 3 + 2] = src[i * 4 + 2];
    }

    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    std::vector<std::uint8_t> result;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(out);
        return {};
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = static_cast<JDIMENSION>(image.width());
    cinfo.image_height = static_cast<JDIMENSION>(image.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.optimize_coding = TRUE;
    // A restart marker after every row of blocks: a decoder can then decode bands of the picture side by
    // side, each from its own marker, instead of reading the whole picture in order.
    cinfo.restart_in_rows = 1;
    // jpeg_set_defaults gives luma 2x2 factors, which halves chroma both ways, so this must follow
    // it and precede jpeg_start_compress.
    for (int c = 0; c < cinfo.num_components; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = &rgb[static_cast<std::size_t>(cinfo.next_scanline) * image.width() * 3];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // jpeg_finish_compress sets outSize, so the copy has to follow it. Destroying cinfo does not
    // release this buffer, hence the free.
    result.assign(out, out + outSize);
    std::free(out);
    return result;
}

std::optional<Image> decodeJpeg(std::span<const std::uint8_t> bytes, std::string* error)
{
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilence;
    Image img;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (error)
            *error = std::string("JPEG: ") + err.message;
        return std::nullopt;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Must sit between reading the header, which resets the output settings, and starting the
    // decoder. This format fills alpha with 255 and matches Image's layout, so rows decode
    // straight into img.
    cinfo.out_color_space = JCS_EXT_RGBA;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&cinfo);
    img = Image(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = img.pixel(0, static_cast<int>(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return img;
}

std::vector<std::uint8_t> encodePng(const Image& image)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width());
    png.height = static_cast<png_uint_32>(image.height());
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng just works out the size; the second call writes the data and
    // updates size to the bytes used.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.data().data(), 0, nullptr))
        return {};
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.data().data(), 0, nullptr))
        return {};
    out.resize(size);
    return out;
}

std::optional<Image> decodePng(std::span<const std::uint8_t> bytes, std::string* error)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        if (error)
            *error = std::string("PNG: ") + png.message;
        return std::nullopt;
    }
    // Replacing the file's own format makes libpng convert palette, grey or 16-bit files to 8-bit
    // RGBA, opaque where the file has no transparency.
    png.format = PNG_FORMAT_RGBA;
    Image img(static_cast<int>(png.width), static_cast<int>(png.height));
    if (!png_image_finish_read(&png, nullptr, img.data().data(), 0, nullptr)) {
        if (error)
            *error = std::string("PNG: ") + png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    return img;
}

std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

bool writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes)
{
    std::filesystem::path tmp = path;
    tmp += ".part";
    {
        // The inner scope closes the stream before the rename. A failed open or write returns
        // before path is touched, so its old content stays.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

bool writeFile(const std::filesystem::path& path, const std::string& text)
{
    return writeFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace levelgen::ImageCodec
