/*
 * Reads a picture stored as a table of boxes plus one deflate stream holding their pixels.
 * readHeader does the checking for both entry points: size needs only the dimensions, while
 * decodeInto also takes the box table and then inflates, clears the target and draws the boxes.
 * The caller sizes its pixels from size and passes the same width and height to decodeInto, which
 * parses the header again and refuses a mismatch.
 */
#include "platform/sdl/RegionLayerDecoder.h"

#include "platform/sdl/PictureDecoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace spotdiff {

namespace {

constexpr unsigned char kMagic[8] = {'S', 'D', 'L', 'A', 'Y', 'E', 'R', 0x1A};
constexpr std::uint32_t kVersion = 1;

// Built byte by byte, so neither alignment nor the machine's byte order matters: 0x14 0x05 gives
// 0x0514, which is 1300.
std::uint32_t get16(const unsigned char* p) { return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8); }
std::uint32_t get32(const unsigned char* p) { return get16(p) | (get16(p + 2) << 16); }

struct Header {
    std::uint32_t width = 0, height = 0, count = 0, pixelBytes = 0, packed = 0;
};

// Stored as 16-bit values but held in 32 bits, so x + w is at most 131070 and cannot wrap in the
// bounds check.
struct Box {
    std::uint32_t x, y, w, h;
};

// The header and the region table, every check that needs no inflating.
bool readHeader(const std::vector<unsigned char>& bytes, Header& h, std::vector<Box>* boxes, std::string& message)
{
    if (!RegionLayerDecoder::isRegionLayer(bytes)) {
        message = "not a region layer";
        return false;
    }
    // The smallest file is a header and a checksum with no regions. Passing this makes the
    // fixed-offset reads below stay inside the buffer.
    if (bytes.size() < RegionLayerDecoder::kHeaderBytes + 4) {
        message = "cut short in its header";
        return false;
    }
    const unsigned char* p = bytes.data();
    if (get16(p + 8) != kVersion || get16(p + 10) != 0) {
        message = "version " + std::to_string(get16(p + 8)) + " (flags " + std::to_string(get16(p + 10)) + ") is not one this game reads";
        return false;
    }
    h = {get32(p + 12), get32(p + 16), get32(p + 20), get32(p + 24), get32(p + 28)};
    // Both limits are needed: 4096x4096 passes the side limit but has twice the pixels allowed,
    // while 4096x2048 meets the pixel limit exactly.
    if (h.width == 0 || h.height == 0 || h.width > PictureDecoder::kMaxSide || h.height > PictureDecoder::kMaxSide ||
        std::uint64_t(h.width) * h.height > PictureDecoder::kMaxPixels) {
        message = "a layer of " + std::to_string(h.width) + "x" + std::to_string(h.height) + " pixels is outside the bounds of a picture";
        return false;
    }
    if (h.count > RegionLayerDecoder::kMaxRegions) {
        message = std::to_string(h.count) + " regions are more than a layer may have";
        return false;
    }
    // Summed in 64 bits so that a huge packed size cannot wrap. Two regions and 100 packed bytes
    // make 32 + 16 + 100 + 4 = 152. Once the length matches, the table, the stream and the
    // checksum are known to lie inside the buffer.
    const std::uint64_t expected =
        RegionLayerDecoder::kHeaderBytes + std::uint64_t(RegionLayerDecoder::kRegionBytes) * h.count + h.packed + 4;
    if (bytes.size() != expected) {
        message = "the file is " + std::to_string(bytes.size()) + " bytes where its header makes it " + std::to_string(expected);
        return false;
    }
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION // a fuzzer's mutations would hardly ever get past it
    if (get32(p + bytes.size() - 4) != libdeflate_crc32(0, p, bytes.size() - 4)) {
        message = "its checksum does not match";
        return false;
    }
#endif
    std::uint64_t needed = 0;
    if (boxes)
        boxes->resize(h.count);
    for (std::uint32_t i = 0; i < h.count; ++i) {
        const unsigned char* e = p + RegionLayerDecoder::kHeaderBytes + RegionLayerDecoder::kRegionBytes * i;
        const Box box {get16(e), get16(e + 2), get16(e + 4), get16(e + 6)};
        if (box.w == 0 || box.h == 0 || box.x + box.w > h.width || box.y + box.h > h.height) {
            message = "region " + std::to_string(i) + " (" + std::to_string(box.x) + "," + std::to_string(box.y) + " " +
                      std::to_string(box.w) + "x" + std::to_string(box.h) + ") is empty or outside the layer";
            return false;
        }
        // A box inside the layer needs up to 32 MiB and there may be 65536 of them, so the sum
        // needs 64 bits.
        needed += std::uint64_t(4) * box.w * box.h;
        if (boxes)
            (*boxes)[i] = box;
    }
    // The second test caps what decodeInto allocates for the inflated stream at the size of the
    // whole picture. Overlapping boxes still pass while their total stays within it.
    if (needed != h.pixelBytes || needed > std::uint64_t(4) * h.width * h.height) {
        message = "its regions need " + std::to_string(needed) + " pixel bytes, its header says " + std::to_string(h.pixelBytes);
        return false;
    }
    return true;
}

} // namespace

bool RegionLayerDecoder::isRegionLayer(const std::vector<unsigned char>& bytes)
{
    return bytes.size() >= sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
}

bool RegionLayerDecoder::size(const std::vector<unsigned char>& bytes, int& width, int& height, std::string& message)
{
    Header h;
    // With no vector to fill, the region table is checked but not kept. Width and height are left
    // alone on failure.
    if (!readHeader(bytes, h, nullptr, message))
        return false;
    width = static_cast<int>(h.width);
    height = static_cast<int>(h.height);
    return true;
}

bool RegionLayerDecoder::decodeInto(const std::vector<unsigned char>& bytes, std::uint32_t* pixels, int pitch, int width,
                                    int height, bool& opaque, std::string& message)
{
    Header h;
    std::vector<Box> boxes;
    if (!readHeader(bytes, h, &boxes, message))
        return false;
    // The target was allocated for the caller's width and height, and the boxes were checked
    // against the header's, so the two must agree before anything is drawn.
    if (static_cast<int>(h.width) != width || static_cast<int>(h.height) != height) {
        message = "the header changed between reading its size and decoding";
        return false;
    }
    std::vector<unsigned char> stream(h.pixelBytes);
    // The deleter frees the decompressor on each return below.
    std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> inflater(libdeflate_alloc_decompressor(),
                                                                                              libdeflate_free_decompressor);
    if (!inflater) {
        message = "out of memory";
        return false;
    }
    size_t used = 0, made = 0;
    const unsigned char* packed = bytes.data() + kHeaderBytes + kRegionBytes * h.count;
    const libdeflate_result inflated =
        libdeflate_deflate_decompress_ex(inflater.get(), packed, h.packed, stream.data(), stream.size(), &used, &made);
    // Success alone is not enough: asked for the actual counts, libdeflate also succeeds when the
    // output is short or when input bytes are left over after the final block.
    if (inflated != LIBDEFLATE_SUCCESS || used != h.packed || made != stream.size()) {
        message = "its pixels do not inflate to the " + std::to_string(stream.size()) + " bytes its regions need";
        return false;
    }

    // The pitch counts bytes, not pixels, so the step is taken on a byte pointer.
    auto row = [&](std::uint32_t y) {
        return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(pixels) + static_cast<size_t>(y) * static_cast<size_t>(pitch));
    };
    // Clears width pixels per row and leaves any padding up to the pitch untouched. It must come
    // before the boxes, which draw over it.
    for (std::uint32_t y = 0; y < h.height; ++y)
        std::fill_n(row(y), width, 0u);
    std::uint64_t opaqueCovered = 0;
    const unsigned char* in = stream.data();
    // The stream has no separators, so `in` runs on from box to box in table order. Where boxes
    // overlap, the later one replaces the pixels of the earlier, transparent ones included.
    for (const Box& box : boxes)
        for (std::uint32_t y = box.y; y < box.y + box.h; ++y) {
            std::uint32_t* out = row(y) + box.x;
            // The running sums restart at zero for each row, so a row's first pixel is taken as
            // stored.
            unsigned char r = 0, g = 0, b = 0, a = 0;
            for (std::uint32_t x = 0; x < box.w; ++x, in += 4) {
                // The cast keeps the sum modulo 256, which undoes a difference that wrapped:
                // stored bytes 10 and 250 give 10 and then 4.
                r = static_cast<unsigned char>(r + in[0]);
                g = static_cast<unsigned char>(g + in[1]);
                b = static_cast<unsigned char>(b + in[2]);
                a = static_cast<unsigned char>(a + in[3]);
                out[x] = (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
                opaqueCovered += a == 0xFF;
            }
        }
    // Regions may overlap, so a full count alone proves nothing: look at the pixels when it is reached.
    opaque = opaqueCovered >= std::uint64_t(h.width) * h.height;
    // Two opaque 1x1 boxes on the same spot of a 2x1 layer count 2, the full area, yet leave a
    // pixel clear. The scan stops at the first row holding such a pixel and is skipped when the
    // count fell short.
    for (std::uint32_t y = 0; opaque && y < h.height; ++y)
        opaque = std::all_of(row(y), row(y) + width, [](std::uint32_t pixel) { return (pixel >> 24) == 0xFF; });
    return true;
}

} // namespace spotdiff
