#include "platform/sdl/PictureDecoder.h"

#include "platform/sdl/InflatedPngDecoder.h"
#include "platform/sdl/RegionLayerDecoder.h"

#include <SDL.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <thread>
#include <jpeglib.h>
#include <png.h>

namespace spotdiff {

namespace {

constexpr unsigned char kJpegMagic[] = {0xFF, 0xD8, 0xFF};
constexpr unsigned char kPngMagic[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// What libjpeg may allocate for one picture (a progressive JPEG keeps every coefficient of the picture),
// and how many scans it may read: a progressive file can repeat scans without end, each one a pass over
// the whole picture.
constexpr long kJpegMaxMemory = 160L << 20;
constexpr int kJpegMaxScans = 200;

// The refusal of a picture too large for this game, written into out; false when it is within the bounds.
// NOTE: a plain buffer, no std::string: the JPEG path reports it by longjmp, which skips destructors.
bool sizeProblem(std::uint64_t width, std::uint64_t height, char* out, size_t size)
{
    if (width == 0 || height == 0) {
        std::snprintf(out, size, "a picture of %llux%llu pixels", static_cast<unsigned long long>(width),
                      static_cast<unsigned long long>(height));
        return true;
    }
    if (width > PictureDecoder::kMaxSide || height > PictureDecoder::kMaxSide || width * height > PictureDecoder::kMaxPixels) {
        std::snprintf(out, size, "a picture of %llux%llu pixels is larger than any this game shows (at most %u pixels a side and %llu in all)",
                      static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
                      static_cast<unsigned>(PictureDecoder::kMaxSide), static_cast<unsigned long long>(PictureDecoder::kMaxPixels));
        return true;
    }
    return false;
}

bool startsWith(const std::vector<unsigned char>& bytes, const unsigned char* magic, size_t size)
{
    return bytes.size() >= size && std::memcmp(bytes.data(), magic, size) == 0;
}

// The whole file, refused before reading when it is not a plain file or larger than any picture can be.
Result<std::vector<unsigned char>> readWholeFile(const std::filesystem::path& file)
{
    using R = Result<std::vector<unsigned char>>;
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status))
        return R::failure("cannot open picture '" + file.string() + "'" + (ec ? ": " + ec.message() : ""));
    if (!std::filesystem::is_regular_file(status))
        return R::failure("picture '" + file.string() + "' is not a file");
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in)
        return R::failure("cannot open picture '" + file.string() + "'");
    auto size = static_cast<std::streamoff>(in.tellg());
    if (size < 0)
        return R::failure("cannot read picture '" + file.string() + "'");
    if (static_cast<std::uint64_t>(size) > PictureDecoder::kMaxFileBytes)
        return R::failure("picture '" + file.string() + "' is " + std::to_string(size) + " bytes, more than the " +
                          std::to_string(PictureDecoder::kMaxFileBytes) + " a picture may have");
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        return R::failure("cannot read picture '" + file.string() + "'");
    return R::success(std::move(bytes));
}

// ---------------------------------------------------------------------------------------------
// JPEG through libjpeg-turbo
// ---------------------------------------------------------------------------------------------

struct JpegError {
    jpeg_error_mgr manager; // first: libjpeg's pointer to it is a pointer to the whole
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegErrorExit(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// A warning is damage (a file cut short, corrupt data that libjpeg would paint over in grey): the picture
// is refused rather than shown half made up. Trace messages (level >= 0) are ignored.
void jpegWarning(j_common_ptr info, int level)
{
    if (level < 0)
        jpegErrorExit(info);
}

void jpegProgress(j_common_ptr info)
{
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kJpegMaxScans) {
        auto* error = reinterpret_cast<JpegError*>(info->err);
        std::snprintf(error->message, sizeof error->message, "more than %d scans", kJpegMaxScans);
        std::longjmp(error->jump, 1);
    }
}

// Where decoded rows go: rows of `width` ARGB8888 pixels, `pitch` bytes apart.
struct PixelTarget {
    std::uint32_t* pixels;
    int pitch;
    int width;
    int height;
    std::uint32_t* row(unsigned y) const
    {
        return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels) + static_cast<size_t>(y) * static_cast<size_t>(pitch));
    }
};

// NOTE: libjpeg reports errors by longjmp. Everything these functions own that has a destructor lives
// in the caller (message), so the jump skips no destructor; decompress is destroyed on both paths.
// The setjmp stays in each caller (its frame must outlive the jump); the steps below only run after it.
void routeJpegErrors(jpeg_decompress_struct& decompress, JpegError& error)
{
    decompress.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.emit_message = jpegWarning;
    error.message[0] = '\0';
}

// Reads the header, refuses a picture beyond the bounds before anything is sized after it, and sets the
// DCT scaling the hint asks for.
void openJpeg(jpeg_decompress_struct& decompress, JpegError& error, const unsigned char* data, size_t size, PictureHint hint)
{
    jpeg_create_decompress(&decompress);
    decompress.mem->max_memory_to_use = kJpegMaxMemory;
    error.progress.progress_monitor = jpegProgress;
    decompress.progress = &error.progress;
    jpeg_mem_src(&decompress, data, static_cast<unsigned long>(size));
    jpeg_read_header(&decompress, TRUE);
    if (sizeProblem(decompress.image_width, decompress.image_height, error.message, sizeof error.message))
        std::longjmp(error.jump, 1);
    decompress.scale_num = 1;
    decompress.scale_denom = static_cast<unsigned>(PictureDecoder::jpegScaleDenominator(
        static_cast<int>(decompress.image_width), static_cast<int>(decompress.image_height), hint));
}

// Whether the picture is stored as (possibly YCC-coded) CMYK: libjpeg hands those out as CMYK only.
bool isCmyk(const jpeg_decompress_struct& decompress)
{
    return decompress.jpeg_color_space == JCS_CMYK || decompress.jpeg_color_space == JCS_YCCK;
}

// The size the picture decodes to under the hint.
bool jpegSize(const std::vector<unsigned char>& bytes, PictureHint hint, int& width, int& height, std::string& message)
{
    jpeg_decompress_struct decompress;
    JpegError error;
    routeJpegErrors(decompress, error);
    if (setjmp(error.jump)) {
        message = error.message;
        jpeg_destroy_decompress(&decompress);
        return false;
    }
    openJpeg(decompress, error, bytes.data(), bytes.size(), hint);
    jpeg_calc_output_dimensions(&decompress);
    width = static_cast<int>(decompress.output_width);
    height = static_cast<int>(decompress.output_height);
    jpeg_destroy_decompress(&decompress);
    return true;
}

// A row of C,M,Y,K bytes into ARGB8888 in place.
void cmykToArgb(std::uint32_t* row, int width, bool inverted)
{
    auto* bytes = reinterpret_cast<std::uint8_t*>(row);
    for (int x = 0; x < width; ++x) {
        std::uint8_t* p = bytes + static_cast<size_t>(x) * 4;
        unsigned c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) {
            c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        }
        const std::uint32_t r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (y * k + 127) / 255;
        row[x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
}

// Rows [from, to) of the picture into their place in target; the rows above `from` are passed over
// (entropy-decoded only, as a JPEG must be read in order). The whole picture is [0, height). A band's
// own JPEG (bandJpeg) holds `rows` rows from picture row `top` on; the whole file holds them all.
bool decodeJpeg(const unsigned char* data, size_t size, PictureHint hint, const PixelTarget& target, unsigned top,
                unsigned rows, unsigned from, unsigned to, std::string& message)
{
    jpeg_decompress_struct decompress;
    JpegError error;
    routeJpegErrors(decompress, error);
    if (setjmp(error.jump)) {
        message = error.message;
        jpeg_destroy_decompress(&decompress);
        return false;
    }
    openJpeg(decompress, error, data, size, hint);
    // ARGB8888 is B,G,R,A in memory on little-endian machines: libjpeg-turbo writes it directly. CMYK
    // comes out as four bytes a pixel too and is turned into colour in place, a few rows at a time.
    const bool cmyk = isCmyk(decompress);
    // Files with an Adobe marker (what every CMYK writer makes) store CMYK inverted.
    const bool inverted = decompress.saw_Adobe_marker != 0;
    decompress.out_color_space = cmyk ? JCS_CMYK : SDL_BYTEORDER == SDL_LIL_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(&decompress);
    if (static_cast<int>(decompress.output_width) != target.width || decompress.output_height != rows) {
        message = "the header changed between reading its size and decoding";
        jpeg_destroy_decompress(&decompress);
        return false;
    }
    // In the stream's own rows from here on.
    const unsigned first = from - top, last = std::min<unsigned>(to - top, decompress.output_height);
    if (first > 0 && jpeg_skip_scanlines(&decompress, first) != first) {
        message = "the picture ends before its rows";
        jpeg_destroy_decompress(&decompress);
        return false;
    }
    while (decompress.output_scanline < last) {
        JSAMPROW out[4];
        int count = 0;
        for (; count < 4 && decompress.output_scanline + static_cast<unsigned>(count) < last; ++count)
            out[count] = reinterpret_cast<JSAMPROW>(target.row(top + decompress.output_scanline + static_cast<unsigned>(count)));
        const JDIMENSION read = jpeg_read_scanlines(&decompress, out, static_cast<JDIMENSION>(count));
        for (JDIMENSION r = 0; cmyk && r < read; ++r)
            cmykToArgb(reinterpret_cast<std::uint32_t*>(out[r]), target.width, inverted);
    }
    // A stream read to its last row reads on to its end marker: damage after the last row fails there.
    if (last == decompress.output_height)
        jpeg_finish_decompress(&decompress);
    jpeg_destroy_decompress(&decompress);
    return true;
}

// A picture of a level's size, worth decoding in bands (see splitRows).
bool worthSplitting(int width, int height)
{
    return height >= PictureDecoder::kMinSplitHeight &&
           static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) >= PictureDecoder::kMinSplitPixels;
}

std::uint32_t big16(const std::vector<unsigned char>& bytes, size_t at)
{
    return std::uint32_t {bytes[at]} << 8 | bytes[at + 1];
}

// Intervals [first, end) of a JPEG cut by restart markers as a JPEG of their own: the file's headers
// with the band's height, the intervals' coded bytes, and between them restart markers numbered from
// 0 as a decoder expects them from the start of a scan.
void bandJpeg(const std::vector<unsigned char>& bytes, const JpegRestarts& restarts, size_t first, size_t end, unsigned rows,
              std::vector<unsigned char>& out)
{
    const auto& starts = restarts.starts;
    auto intervalEnd = [&](size_t i) -> size_t { return i + 1 < starts.size() ? starts[i + 1] - 2 : restarts.endAt; };
    out.clear();
    out.reserve(restarts.scanAt + (intervalEnd(end - 1) - starts[first]) + 2);
    out.insert(out.end(), bytes.begin(), bytes.begin() + restarts.scanAt);
    out[restarts.heightAt] = static_cast<unsigned char>(rows >> 8);
    out[restarts.heightAt + 1] = static_cast<unsigned char>(rows & 0xFF);
    for (size_t i = first; i < end; ++i) {
        out.insert(out.end(), bytes.begin() + starts[i], bytes.begin() + static_cast<std::ptrdiff_t>(intervalEnd(i)));
        if (i + 1 < end) {
            out.push_back(0xFF);
            out.push_back(static_cast<unsigned char>(0xD0 + (i - first) % 8));
        }
    }
    out.push_back(0xFF);
    out.push_back(0xD9);
}

// ---------------------------------------------------------------------------------------------
// PNG through libpng: what InflatedPngDecoder declines (palettes, 16 bits, interlacing, colour
// keys, damage), decoded or refused with libpng's own words.
// ---------------------------------------------------------------------------------------------

struct PngInput {
    const std::vector<unsigned char>* bytes;
    size_t at;
    char message[200];
};

void pngRead(png_structp png, png_bytep out, png_size_t size)
{
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (size > input->bytes->size() - input->at)
        png_error(png, "the file ends inside the picture");
    std::memcpy(out, input->bytes->data() + input->at, size);
    input->at += size;
}

[[noreturn]] void pngFail(png_structp png, png_const_charp message)
{
    auto* input = static_cast<PngInput*>(png_get_error_ptr(png));
    std::snprintf(input->message, sizeof input->message, "%s", message);
    png_longjmp(png, 1);
}

void pngQuiet(png_structp, png_const_charp) {}

// The size from the header chunk, which a PNG must start with.
bool pngSize(const std::vector<unsigned char>& bytes, int& width, int& height, std::string& message)
{
    auto big32 = [&](size_t at) {
        return (std::uint32_t {bytes[at]} << 24) | (std::uint32_t {bytes[at + 1]} << 16) | (std::uint32_t {bytes[at + 2]} << 8) |
               std::uint32_t {bytes[at + 3]};
    };
    if (bytes.size() < 33 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        message = "no header chunk";
        return false;
    }
    std::uint32_t w = big32(16), h = big32(20);
    if (char problem[200]; sizeProblem(w, h, problem, sizeof problem)) {
        message = problem;
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Straight into ARGB8888 rows: libpng expands every colour type to 8-bit RGBA and swaps the order
// itself, so there is no second pass over the pixels, and the alpha test runs on rows still in cache.
// Only zlib's Adler-32 of the pixel stream is skipped: the CRC-32 of every chunk, which covers the
// same bytes, is still checked, so a damaged file still fails.
// NOTE: libpng reports errors by longjmp: what has a destructor (rows, message) lives in the caller
// and outlives the jump; png and info are destroyed on both paths.
bool decodePng(const std::vector<unsigned char>& bytes, const PixelTarget& target, std::vector<png_bytep>& rows,
               bool& opaque, std::string& message)
{
    PngInput input {&bytes, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, pngFail, pngQuiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        message = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        message = input.message;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &input, pngRead);
    // The header was checked already; these also bound the text, profile and other chunks libpng keeps.
    png_set_user_limits(png, PictureDecoder::kMaxSide, PictureDecoder::kMaxSide);
    png_set_chunk_cache_max(png, 128);
    png_set_chunk_malloc_max(png, 1u << 20);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (static_cast<int>(width) != target.width || static_cast<int>(height) != target.height)
        png_error(png, "the header changed between reading its size and decoding");
    const int colorType = png_get_color_type(png, info);
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_expand(png); // palette -> RGB, gray below 8 bits -> 8 bits, tRNS -> alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER); // no alpha: an opaque one
    if (SDL_BYTEORDER == SDL_LIL_ENDIAN)
        png_set_bgr(png); // B,G,R,A in memory
    else
        png_set_swap_alpha(png); // A,R,G,B in memory
    const bool interlaced = png_set_interlace_handling(png) > 1;
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
        png_error(png, "unexpected row layout");

    opaque = true;
    auto seeThrough = [width](const std::uint32_t* row) {
        return std::any_of(row, row + width, [](std::uint32_t pixel) { return (pixel >> 24) != 0xFF; });
    };
    if (interlaced) {
        rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = reinterpret_cast<png_bytep>(target.row(y));
        png_read_image(png, rows.data());
        for (png_uint_32 y = 0; hasAlpha && opaque && y < height; ++y)
            opaque = !seeThrough(target.row(y));
    } else {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, reinterpret_cast<png_bytep>(target.row(y)), nullptr);
            if (hasAlpha && opaque)
                opaque = !seeThrough(target.row(y));
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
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

Result<EncodedPicture> PictureDecoder::readFile(const std::filesystem::path& file, PictureHint hint)
{
    auto bytes = readWholeFile(file);
    if (!bytes)
        return Result<EncodedPicture>::failure(bytes.error());
    return readBytes(std::move(bytes.value()), file, hint);
}

Result<EncodedPicture> PictureDecoder::readBytes(std::vector<unsigned char> bytes, const std::filesystem::path& name,
                                                 PictureHint hint)
{
    using R = Result<EncodedPicture>;
    if (bytes.size() > kMaxFileBytes)
        return R::failure("picture '" + name.string() + "' is " + std::to_string(bytes.size()) + " bytes, more than the " +
                          std::to_string(kMaxFileBytes) + " a picture may have");
    EncodedPicture picture;
    picture.file = name;
    picture.hint = hint;
    picture.bytes = std::move(bytes);
    const auto& data = picture.bytes;
    if (data.empty())
        return R::failure("picture '" + name.string() + "' is empty");

    std::string message;
    if (startsWith(data, kJpegMagic, sizeof kJpegMagic)) {
        if (!jpegSize(data, hint, picture.width, picture.height, message))
            return R::failure("cannot decode JPEG '" + name.string() + "': " + message);
        picture.format = EncodedPicture::Format::Jpeg;
        if (worthSplitting(picture.width, picture.height)) {
            picture.restarts = findRestarts(picture.bytes);
            // Bands are of the picture as stored: none for one scaled down as it decodes.
            const auto& found = picture.restarts;
            if (!found.starts.empty() && (big16(data, found.heightAt) != static_cast<std::uint32_t>(picture.height) ||
                                          big16(data, found.heightAt + 2) != static_cast<std::uint32_t>(picture.width)))
                picture.restarts = {};
        }
        return R::success(std::move(picture));
    }
    if (startsWith(data, kPngMagic, sizeof kPngMagic)) {
        if (!pngSize(data, picture.width, picture.height, message))
            return R::failure("cannot decode PNG '" + name.string() + "': " + message);
        picture.format = EncodedPicture::Format::Png;
        return R::success(std::move(picture));
    }
    if (RegionLayerDecoder::isRegionLayer(data)) {
        if (!RegionLayerDecoder::size(data, picture.width, picture.height, message))
            return R::failure("cannot decode region layer '" + name.string() + "': " + message);
        picture.format = EncodedPicture::Format::RegionLayer;
        return R::success(std::move(picture));
    }
    return R::failure("picture '" + name.string() + "' is neither a JPEG nor a PNG");
}

JpegRestarts PictureDecoder::findRestarts(const std::vector<unsigned char>& bytes)
{
    JpegRestarts found;
    const size_t size = bytes.size();
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8 || size > UINT32_MAX)
        return found;
    // The headers up to the scan: one frame of 8-bit baseline (or extended Huffman) coding, a restart
    // interval, and a scan of every component.
    size_t at = 2;
    std::uint32_t width = 0, height = 0, interval = 0;
    unsigned components = 0, maxH = 1, maxV = 1, minV = 4;
    for (;;) {
        if (at + 4 > size || bytes[at] != 0xFF)
            return found;
        const unsigned char marker = bytes[at + 1];
        const size_t length = big16(bytes, at + 2), body = at + 4;
        if (length < 2 || at + 2 + length > size)
            return found;
        if (marker == 0xC0 || marker == 0xC1) {
            if (components != 0 || length < 8 || bytes[body] != 8)
                return found;
            found.heightAt = static_cast<std::uint32_t>(body + 1);
            height = big16(bytes, body + 1);
            width = big16(bytes, body + 3);
            components = bytes[body + 5];
            if (height == 0 || width == 0 || components == 0 || length != 8 + 3 * components)
                return found;
            for (unsigned c = 0; c < components; ++c) {
                const unsigned h = bytes[body + 7 + 3 * c] >> 4, v = bytes[body + 7 + 3 * c] & 0x0F;
                if (h < 1 || h > 4 || v < 1 || v > 4)
                    return found;
                maxH = std::max(maxH, h);
                maxV = std::max(maxV, v);
                minV = std::min(minV, v);
            }
        } else if (marker == 0xDD) {
            if (length != 4)
                return found;
            interval = big16(bytes, body);
        } else if (marker == 0xDA) {
            if (components == 0 || bytes[body] != components)
                return found;
            found.scanAt = static_cast<std::uint32_t>(at + 2 + length);
            break;
        } else if ((marker >= 0xC2 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) ||
                   marker == 0xD8 || marker == 0xD9 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01 || marker == 0xFF) {
            return found; // progressive, lossless, arithmetic or hierarchical coding, or a marker out of place
        }
        at += 2 + length;
    }
    // A single component's scan is not interleaved: its blocks are 8x8 pixels, whatever its sampling.
    const unsigned blockWidth = components == 1 ? 8 : 8 * maxH, blockHeight = components == 1 ? 8 : 8 * maxV;
    const std::uint32_t blocksPerRow = (width + blockWidth - 1) / blockWidth, blockRows = (height + blockHeight - 1) / blockHeight;
    if (interval == 0 || interval % blocksPerRow != 0)
        return found;
    const std::uint32_t rowsPerInterval = interval / blocksPerRow;
    const std::uint32_t intervals = (blockRows + rowsPerInterval - 1) / rowsPerInterval;
    // The coded bytes: a 0xFF in them is followed by a 0 byte, a restart marker or the end marker.
    std::vector<std::uint32_t> starts {found.scanAt};
    starts.reserve(intervals);
    for (size_t from = found.scanAt;;) {
        const auto* ff = static_cast<const unsigned char*>(std::memchr(bytes.data() + from, 0xFF, size - from));
        if (!ff || ff + 1 >= bytes.data() + size)
            return found;
        const size_t mark = static_cast<size_t>(ff - bytes.data());
        const unsigned char next = bytes[mark + 1];
        from = mark + 2;
        if (next == 0x00)
            continue;
        if (next == 0xD9) {
            found.endAt = static_cast<std::uint32_t>(mark);
            break;
        }
        if (next != 0xD0 + (starts.size() - 1) % 8 || starts.size() >= intervals)
            return found; // another marker, a marker out of order, or more intervals than rows
        starts.push_back(static_cast<std::uint32_t>(from));
    }
    if (starts.size() != intervals)
        return found;
    found.intervalRows = static_cast<int>(rowsPerInterval * blockHeight);
    found.needsNeighbours = components > 1 && minV < maxV;
    found.starts = std::move(starts);
    return found;
}

std::vector<int> PictureDecoder::splitRows(const EncodedPicture& picture)
{
    std::vector<int> rows {0};
    const bool large = picture.format == EncodedPicture::Format::Jpeg && worthSplitting(picture.width, picture.height);
    const auto& restarts = picture.restarts;
    if (large && restarts.starts.size() >= 2) {
        // Bands of whole intervals, two for each CPU.
        const int cpus = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
        const int intervals = static_cast<int>(restarts.starts.size());
        const int bands = std::min({kMaxRestartPieces, 2 * cpus, intervals});
        for (int b = 1; b < bands; ++b)
            rows.push_back(intervals * b / bands * restarts.intervalRows);
        rows.push_back(picture.height);
        return rows;
    }
    if (large)
        for (float share : kBandEnds) {
            // On a row of 16 pixels (an MCU row of 4:2:0 sampling).
            const int row = static_cast<int>(static_cast<float>(picture.height) * share) / 16 * 16;
            if (row > rows.back() && row < picture.height)
                rows.push_back(row);
        }
    rows.push_back(picture.height);
    return rows;
}

namespace {

// Rows [from, to) of a JPEG: from the band's own restart marker when the markers cut the picture there,
// else passing over the rows above.
bool decodeJpegRows(const EncodedPicture& picture, const PixelTarget& target, int from, int to, std::string& message)
{
    const auto& restarts = picture.restarts;
    const int rows = restarts.intervalRows, intervals = static_cast<int>(restarts.starts.size());
    const bool whole = from == 0 && to == picture.height;
    if (whole || intervals == 0 || from % rows != 0 || (to % rows != 0 && to != picture.height))
        return decodeJpeg(picture.bytes.data(), picture.bytes.size(), picture.hint, target, 0,
                          static_cast<unsigned>(picture.height), static_cast<unsigned>(from), static_cast<unsigned>(to), message);
    int first = from / rows, end = (to + rows - 1) / rows;
    if (restarts.needsNeighbours) {
        first = std::max(0, first - 1);
        end = std::min(intervals, end + 1);
    }
    const int top = first * rows, bottom = std::min(picture.height, end * rows);
    std::vector<unsigned char> band;
    bandJpeg(picture.bytes, restarts, static_cast<size_t>(first), static_cast<size_t>(end), static_cast<unsigned>(bottom - top), band);
    return decodeJpeg(band.data(), band.size(), picture.hint, target, static_cast<unsigned>(top),
                      static_cast<unsigned>(bottom - top), static_cast<unsigned>(from), static_cast<unsigned>(to), message);
}

} // namespace

Result<bool> PictureDecoder::decodeInto(const EncodedPicture& picture, std::uint32_t* pixels, int pitch)
{
    return decodeRowsInto(picture, pixels, pitch, 0, picture.height);
}

Result<bool> PictureDecoder::decodeRowsInto(const EncodedPicture& picture, std::uint32_t* pixels, int pitch, int from, int to)
{
    const PixelTarget target {pixels, pitch, picture.width, picture.height};
    std::string message;
    switch (picture.format) {
    case EncodedPicture::Format::Jpeg:
        if (from < 0 || to > picture.height || from >= to)
            return Result<bool>::failure("picture '" + picture.file.string() + "': no rows " + std::to_string(from) + " to " +
                                         std::to_string(to));
        if (!decodeJpegRows(picture, target, from, to, message))
            return Result<bool>::failure("cannot decode JPEG '" + picture.file.string() + "': " + message);
        return Result<bool>::success(true);
    case EncodedPicture::Format::Png: {
        bool opaque = true;
        if (InflatedPngDecoder::decode(picture.bytes.data(), picture.bytes.size(), pixels, pitch, picture.width, picture.height,
                                       opaque) == InflatedPngDecoder::Outcome::Decoded)
            return Result<bool>::success(opaque);
        std::vector<png_bytep> rows;
        if (!decodePng(picture.bytes, target, rows, opaque, message))
            return Result<bool>::failure("cannot decode PNG '" + picture.file.string() + "': " + message);
        return Result<bool>::success(opaque);
    }
    case EncodedPicture::Format::RegionLayer: {
        bool opaque = false;
        if (!RegionLayerDecoder::decodeInto(picture.bytes, pixels, pitch, picture.width, picture.height, opaque, message))
            return Result<bool>::failure("cannot decode region layer '" + picture.file.string() + "': " + message);
        return Result<bool>::success(opaque);
    }
    }
    return Result<bool>::failure("picture '" + picture.file.string() + "' has no known format");
}

namespace {

Result<DecodedPicture> decodeWhole(Result<EncodedPicture> read)
{
    if (!read)
        return Result<DecodedPicture>::failure(read.error());
    const EncodedPicture& picture = read.value();
    DecodedPicture out;
    out.width = picture.width;
    out.height = picture.height;
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    auto decoded = PictureDecoder::decodeInto(picture, out.pixels.data(), out.width * 4);
    if (!decoded)
        return Result<DecodedPicture>::failure(decoded.error());
    out.opaque = decoded.value();
    return Result<DecodedPicture>::success(std::move(out));
}

} // namespace

Result<DecodedPicture> PictureDecoder::decodeFile(const std::filesystem::path& file, PictureHint hint)
{
    return decodeWhole(readFile(file, hint));
}

Result<DecodedPicture> PictureDecoder::decodeBytes(std::vector<unsigned char> bytes, const std::filesystem::path& name,
                                                   PictureHint hint)
{
    return decodeWhole(readBytes(std::move(bytes), name, hint));
}

} // namespace spotdiff
