/*
 * Walks the chunks of a PNG held in memory, then inflates its image data once to prove it is
 * whole. checkPng goes front to back: the header chunk fixes the size and colour layout, the image
 * data bodies are gathered into one buffer, and passesOf turns the header's numbers into the byte
 * count the inflated data must have. The first broken rule ends the check with a message built by
 * damaged. An image too big to inflate here, or one there is no memory for, comes back as
 * TooLargeToCheck, which is no verdict on the file.
 */
#include "app/PngCheck.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace spotdiff {

namespace {

constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t kMaxSide = 16384; // as the game's decoder: anything larger is not a picture it shows

// Reads a big-endian number: 00 00 01 02 gives 258. Each byte is widened to 32 unsigned bits
// first, since a plain unsigned char would be promoted to int and a top byte of 0x80 or more would
// shift into the sign.
std::uint32_t big32(const unsigned char* p)
{
    return (std::uint32_t {p[0]} << 24) | (std::uint32_t {p[1]} << 16) | (std::uint32_t {p[2]} << 8) | std::uint32_t {p[3]};
}

bool isType(const unsigned char* p, const char* name) { return std::memcmp(p, name, 4) == 0; }

PngCheck damaged(std::string why) { return PngCheck {PngCheck::Outcome::Damaged, "the PNG is damaged: " + std::move(why)}; }

// Samples a pixel has, 0 for a colour type no decoder takes; the bit depth must suit the type.
int channelsOf(int colorType, int bitDepth)
{
    auto depthIn = [bitDepth](std::initializer_list<int> allowed) {
        for (int d : allowed)
            if (d == bitDepth)
                return true;
        return false;
    };
    // Type 3 stores palette indexes, so it has one sample and no 16-bit depth. The result times
    // the bit depth is the bits per pixel given to passesOf.
    switch (colorType) {
    case 0: return depthIn({1, 2, 4, 8, 16}) ? 1 : 0;
    case 2: return depthIn({8, 16}) ? 3 : 0;
    case 3: return depthIn({1, 2, 4, 8}) ? 1 : 0;
    case 4: return depthIn({8, 16}) ? 2 : 0;
    case 6: return depthIn({8, 16}) ? 4 : 0;
    }
    return 0;
}

// The rows of the image data: for each (sub-)image, how many rows of how many bytes (after the filter byte).
struct Pass {
    std::uint64_t rows = 0;
    std::uint64_t rowBytes = 0;
};

std::vector<Pass> passesOf(std::uint32_t width, std::uint32_t height, int bitsPerPixel, bool interlaced)
{
    // Rows are padded to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes.
    auto rowBytes = [bitsPerPixel](std::uint64_t pixels) { return (pixels * static_cast<std::uint64_t>(bitsPerPixel) + 7) / 8; };
    if (!interlaced)
        return {{height, rowBytes(width)}};
    struct Step {
        std::uint32_t x0, y0, dx, dy;
    };
    // Each step is the first column and row of a pass and the distance between its pixels. A 5x5
    // picture has one pixel in the second pass (column 4), while a 4x4 one has none there and the
    // pass is dropped.
    constexpr Step adam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::vector<Pass> passes;
    for (const Step& s : adam7) {
        // Rounds up, so a partly filled last step still counts. The comparison comes first because
        // the unsigned subtraction would wrap for a picture narrower than the pass's first column.
        std::uint64_t w = width > s.x0 ? (width - s.x0 + s.dx - 1) / s.dx : 0;
        std::uint64_t h = height > s.y0 ? (height - s.y0 + s.dy - 1) / s.dy : 0;
        if (w > 0 && h > 0) // an empty pass has no rows, not even filter bytes
            passes.push_back({h, rowBytes(w)});
    }
    return passes;
}

struct Decompressor {
    Decompressor() : d(libdeflate_alloc_decompressor()) {}
    ~Decompressor() { libdeflate_free_decompressor(d); }
    libdeflate_decompressor* d;
};

} // namespace

PngCheck checkPng(std::span<const unsigned char> bytes)
{
    if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0)
        return damaged("no PNG signature");

    std::uint32_t width = 0, height = 0;
    int bitDepth = 0, colorType = 0, channels = 0;
    bool interlaced = false, sawHeader = false, sawPalette = false, sawEnd = false;
    // Moves forward only: In at the first IDAT, After at the next chunk of another type. An IDAT
    // met in After is refused, so the image data has to be consecutive.
    enum class Data { Before, In, After } data = Data::Before;
    std::vector<unsigned char> compressed;

    size_t at = sizeof kSignature;
    while (!sawEnd) {
        // A chunk has 12 bytes besides its body: length, type and CRC, 4 each. The position never
        // passes the end of the bytes, so this subtraction cannot wrap.
        if (bytes.size() - at < 12)
            return damaged("it ends inside a chunk");
        const unsigned char* chunk = bytes.data() + at;
        const std::uint32_t length = big32(chunk);
        const unsigned char* type = chunk + 4;
        // PNG limits a length to 31 bits. Comparing with what remains, rather than adding to the
        // position, keeps a huge length from overflowing, and every later read of the body relies
        // on this check.
        if (length > 0x7FFFFFFFu || bytes.size() - at - 12 < length)
            return damaged("it ends inside a chunk");
        for (int i = 0; i < 4; ++i)
            if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z')))
                return damaged("a chunk of no valid type");
        const unsigned char* body = chunk + 8;
        // The CRC covers the type and the body but not the length field, hence 4 more bytes than
        // the body, starting at the type.
        if (libdeflate_crc32(0, type, 4 + size_t {length}) != big32(body + length))
            return damaged("the CRC of a " + std::string(reinterpret_cast<const char*>(type), 4) + " chunk is wrong");
        at += 12 + size_t {length};

        if (!sawHeader && !isType(type, "IHDR"))
            return damaged("it does not start with its header");
        if (data == Data::In && !isType(type, "IDAT"))
            data = Data::After;
        if (isType(type, "IHDR")) {
            if (sawHeader || length != 13)
                return damaged("a wrong header chunk");
            sawHeader = true;
            width = big32(body);
            height = big32(body + 4);
            bitDepth = body[8];
            colorType = body[9];
            channels = channelsOf(colorType, bitDepth);
            // These bounds also keep the row and size sums further down far from overflowing 64
            // bits.
            if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
                return damaged("a picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels");
            if (channels == 0 || body[10] != 0 || body[11] != 0 || body[12] > 1)
                return damaged("a header no decoder takes");
            interlaced = body[12] == 1;
        } else if (isType(type, "PLTE")) {
            // An entry is 3 bytes, so the body is a multiple of 3 and at most 768 bytes long.
            if (data != Data::Before || sawPalette || length == 0 || length % 3 != 0 || length / 3 > 256)
                return damaged("a wrong palette");
            sawPalette = true;
        } else if (isType(type, "IDAT")) {
            if (data == Data::After)
                return damaged("its image data is split by other chunks");
            if (colorType == 3 && !sawPalette)
                return damaged("no palette before the image data");
            data = Data::In;
            // The bodies form one zlib stream that may be cut at any byte, so they are joined
            // before inflating.
            compressed.insert(compressed.end(), body, body + length);
        } else if (isType(type, "IEND")) {
            sawEnd = true;
        } else if (type[0] >= 'A' && type[0] <= 'Z') {
            // An upper-case first letter marks a chunk that a decoder must understand. Those with
            // a lower-case one are optional and pass once their CRC holds.
            return damaged("an unknown critical chunk");
        }
    }
    if (data == Data::Before)
        return damaged("no image data");

    const std::vector<Pass> passes = passesOf(width, height, channels * bitDepth, interlaced);
    std::uint64_t expected = 0;
    // One filter byte precedes each row: 100x50 pixels of 8-bit RGB need 50 * (1 + 300) = 15050
    // bytes.
    for (const Pass& p : passes)
        expected += p.rows * (1 + p.rowBytes);
    if (expected > kMaxInflatedBytes)
        return PngCheck {PngCheck::Outcome::TooLargeToCheck, {}};

    // One decompressor per thread, kept between calls, so threads can check pictures at the same
    // time without a lock.
    thread_local Decompressor decompressor;
    std::unique_ptr<unsigned char[]> pixels(new (std::nothrow) unsigned char[expected]);
    if (!decompressor.d || !pixels)
        return PngCheck {PngCheck::Outcome::TooLargeToCheck, {}}; // out of memory: the full decoder judges
    size_t got = 0, used = 0;
    // Inflating into exactly the size the header calls for: more data shows as no space left.
    switch (libdeflate_zlib_decompress_ex(decompressor.d, compressed.data(), compressed.size(), pixels.get(), expected,
                                          &used, &got)) {
    case LIBDEFLATE_SUCCESS: break;
    case LIBDEFLATE_INSUFFICIENT_SPACE: return damaged("more image data than its header calls for");
    default: return damaged("its image data does not inflate");
    }
    // Because the produced size is asked for, libdeflate reports a short result as success, and it
    // has to be compared here.
    if (got != expected)
        return damaged("less image data than its header calls for");
    // The rows lie pass after pass in the order of passesOf. The size was just matched, so
    // stepping by the filter byte plus the row stays inside the buffer. PNG defines filters 0 to
    // 4.
    const unsigned char* row = pixels.get();
    for (const Pass& p : passes) {
        for (std::uint64_t y = 0; y < p.rows; ++y, row += 1 + p.rowBytes)
            if (*row > 4)
                return damaged("a row with an unknown filter");
    }
    return PngCheck {PngCheck::Outcome::Whole, {}};
}

} // namespace spotdiff
