/*
 * Packs a picture with blank areas into a compact byte format and unpacks it again. encode() asks
 * regionsOf() for boxes around the non-blank pixels, turns their rows into differences between
 * neighbouring pixels, and deflates them behind a header and a region list, with a checksum at the
 * end. decode() checks that layout step by step before it reverses the process. Both walk the
 * regions in stored order and rely on the same field offsets, so a change of format has to be made
 * on both sides.
 */
#include "RegionLayer.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace levelgen::RegionLayer {

namespace {

constexpr std::uint8_t Magic[8] = { 'S', 'D', 'L', 'A', 'Y', 'E', 'R', 0x1A };
constexpr int Tile = 16; // patches are found on a grid of tiles, then tightened to the pixel
constexpr long MergeSlack = 256; // pixels two boxes may waste when merged into one
// The game's bounds on any picture.
constexpr std::uint32_t MaxSide = 4096;
// This is 8388608 pixels. A picture can pass the side limit and still fail this one: 4096 by 4096
// is 16777216.
constexpr std::uint64_t MaxPixels = 8u << 20;

// Blank means that all four bytes are zero; a pixel with any nonzero byte is kept, whichever
// channel it is in. memcpy reads the four as one word without needing alignment.
bool blank(const Image& image, int x, int y)
{
    std::uint32_t v;
    std::memcpy(&v, image.pixel(x, y), 4);
    return v == 0;
}

long area(const Region& r) { return static_cast<long>(r.w) * r.h; }

Region unite(const Region& a, const Region& b)
{
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return { x0, y0, x1 - x0, y1 - y0 };
}

bool overlap(const Region& a, const Region& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The smallest box inside `r` holding every pixel of it that is not blank (r holds at least one).
Region tighten(const Image& image, const Region& r)
{
    // Starts inside out, so the first non-blank pixel sets all four edges. If only (20, 5) is
    // filled, the result is { 20, 5, 1, 1 }.
    int x0 = r.x + r.w, y0 = r.y + r.h, x1 = r.x - 1, y1 = r.y - 1;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (!blank(image, x, y)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    return { x0, y0, x1 - x0 + 1, y1 - y0 + 1 };
}

// Low byte first: 0x1234 is stored as 34 12. Higher bits are dropped, so values must stay within
// 65535.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::uint32_t get16(const std::uint8_t* p) { return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8); }
std::uint32_t get32(const std::uint8_t* p) { return get16(p) | (get16(p + 2) << 16); }

} // namespace

std::vector<Region> regionsOf(const Image& layer)
{
    const int W = layer.width(), H = layer.height();
    // Rounds up so that a partial tile at the edge counts: a width of 100 gives 7 tiles, the last
    // one 4 pixels wide.
    const int tw = (W + Tile - 1) / Tile, th = (H + Tile - 1) / Tile;
    // 0 is a blank tile, 1 a filled tile not yet grouped, 2 a tile already taken into a group.
    std::vector<std::uint8_t> marked(static_cast<std::size_t>(tw) * th, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (!blank(layer, x, y))
                marked[static_cast<std::size_t>(y / Tile) * tw + x / Tile] = 1;

    // Each group of touching tiles (diagonals count) is one patch.
    std::vector<Region> boxes;
    std::vector<int> stack;
    for (int start = 0; start < tw * th; ++start) {
        if (marked[start] != 1)
            continue;
        int tx0 = tw, ty0 = th, tx1 = -1, ty1 = -1;
        marked[start] = 2;
        stack.push_back(start);
        while (!stack.empty()) {
            const int t = stack.back();
            stack.pop_back();
            const int tx = t % tw, ty = t / tw;
            tx0 = std::min(tx0, tx);
            tx1 = std::max(tx1, tx);
            ty0 = std::min(ty0, ty);
            ty1 = std::max(ty1, ty);
            for (int ny = std::max(0, ty - 1); ny <= std::min(th - 1, ty + 1); ++ny)
                for (int nx = std::max(0, tx - 1); nx <= std::min(tw - 1, tx + 1); ++nx)
                    if (marked[static_cast<std::size_t>(ny) * tw + nx] == 1) {
                        // Marked when pushed rather than when popped, so no tile is stacked twice.
                        marked[static_cast<std::size_t>(ny) * tw + nx] = 2;
                        stack.push_back(ny * tw + nx);
                    }
        }
        const int x = tx0 * Tile, y = ty0 * Tile;
        // The last tile may stick out past the picture, so the box is cut at W and H before its
        // pixels are read.
        boxes.push_back(tighten(layer, { x, y, std::min(W, (tx1 + 1) * Tile) - x, std::min(H, (ty1 + 1) * Tile) - y }));
    }

    // A patch's box may reach into another's; boxes that overlap, or nearly fill their union, become one.
    for (bool merged = true; merged;) {
        // Each merge restarts the search, because the erase shifts later indices and the grown box
        // may now meet one already passed. Every merge removes a box, so the loop ends, and the
        // boxes that remain do not overlap.
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size() && !merged; ++j) {
                const Region both = unite(boxes[i], boxes[j]);
                // Two 10 by 10 boxes set 5 apart side by side merge, as their union of 250 is
                // within 200 + 256. Two of 100 by 100 set 10 apart need 21000 against 20256 and
                // stay separate.
                if (overlap(boxes[i], boxes[j]) || area(both) <= area(boxes[i]) + area(boxes[j]) + MergeSlack) {
                    boxes[i] = both;
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
            }
    }
    std::sort(boxes.begin(), boxes.end(), [](const Region& a, const Region& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return boxes;
}

std::vector<std::uint8_t> encode(const Image& layer)
{
    // Region fields have 16 bits, so larger sides would not fit. Each failure in this function
    // gives an empty vector.
    if (layer.empty() || layer.width() > 0xFFFF || layer.height() > 0xFFFF)
        return {};
    const std::vector<Region> regions = regionsOf(layer);
    std::vector<std::uint8_t> pixels;
    for (const Region& r : regions)
        for (int y = r.y; y < r.y + r.h; ++y) {
            const std::uint8_t* row = layer.pixel(r.x, y);
            // Stores each byte minus the same channel one pixel to the left, modulo 256, which
            // turns flat colour into zeros. The first pixel of each row is kept as it is. 250
            // followed by 4 stores 10, and 10 + 250 wraps back to 4.
            for (int i = 0; i < r.w * 4; ++i)
                pixels.push_back(static_cast<std::uint8_t>(row[i] - (i >= 4 ? row[i - 4] : 0)));
        }

    std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(libdeflate_alloc_compressor(12),
        libdeflate_free_compressor);
    if (!compressor)
        return {};
    std::vector<std::uint8_t> compressed(libdeflate_deflate_compress_bound(compressor.get(), pixels.size()));
    const std::size_t packed
        = libdeflate_deflate_compress(compressor.get(), pixels.data(), pixels.size(), compressed.data(), compressed.size());
    if (packed == 0)
        return {};
    compressed.resize(packed);

    std::vector<std::uint8_t> out(std::begin(Magic), std::end(Magic));
    // The header takes 8 + 2 + 2 + 5 * 4 = 32 bytes, and decode() reads these fields at fixed
    // offsets, so their order matters.
    put16(out, Version);
    put16(out, 0);
    put32(out, static_cast<std::uint32_t>(layer.width()));
    put32(out, static_cast<std::uint32_t>(layer.height()));
    put32(out, static_cast<std::uint32_t>(regions.size()));
    put32(out, static_cast<std::uint32_t>(pixels.size()));
    put32(out, static_cast<std::uint32_t>(compressed.size()));
    for (const Region& r : regions) {
        put16(out, static_cast<std::uint32_t>(r.x));
        put16(out, static_cast<std::uint32_t>(r.y));
        put16(out, static_cast<std::uint32_t>(r.w));
        put16(out, static_cast<std::uint32_t>(r.h));
    }
    out.insert(out.end(), compressed.begin(), compressed.end());
    // Covers every byte before it, the magic included, so it has to be appended last.
    put32(out, libdeflate_crc32(0, out.data(), out.size()));
    return out;
}

bool isRegionLayer(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= sizeof Magic && std::memcmp(bytes.data(), Magic, sizeof Magic) == 0;
}

std::optional<Image> decode(std::span<const std::uint8_t> bytes, std::string* error)
{
    auto fail = [&](const char* why) -> std::optional<Image> {
        if (error)
            *error = std::string("region layer: ") + why;
        return std::nullopt;
    };
    if (!isRegionLayer(bytes))
        return fail("not a region layer");
    // Must come before the field reads below; the extra 4 bytes are the checksum.
    if (bytes.size() < HeaderBytes + 4)
        return fail("cut short in its header");
    const std::uint8_t* p = bytes.data();
    if (get16(p + 8) != Version || get16(p + 10) != 0)
        return fail("an unknown version");
    const std::uint32_t W = get32(p + 12), H = get32(p + 16), count = get32(p + 20);
    // Held in 64 bits so that the length sum below cannot wrap around.
    const std::uint64_t pixelBytes = get32(p + 24), packed = get32(p + 28);
    if (W == 0 || H == 0 || W > MaxSide || H > MaxSide || std::uint64_t(W) * H > MaxPixels)
        return fail("a size no layer has");
    if (count > MaxRegions)
        return fail("too many regions");
    if (bytes.size() != HeaderBytes + RegionBytes * count + packed + 4)
        return fail("its length does not match its header");
    if (get32(p + bytes.size() - 4) != libdeflate_crc32(0, p, bytes.size() - 4))
        return fail("its checksum does not match");
    std::vector<Region> regions(count);
    std::uint64_t sum = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* e = p + HeaderBytes + RegionBytes * i;
        Region& r = regions[i];
        r = { static_cast<int>(get16(e)), static_cast<int>(get16(e + 2)), static_cast<int>(get16(e + 4)),
            static_cast<int>(get16(e + 6)) };
        if (r.w == 0 || r.h == 0 || std::uint32_t(r.x + r.w) > W || std::uint32_t(r.y + r.h) > H)
            return fail("a region outside the layer");
        sum += std::uint64_t(4) * r.w * r.h;
    }
    // Regions are not tested for overlap, so their sum could exceed the picture. Capping it here
    // limits the buffer to 32 MiB before it is allocated.
    if (sum != pixelBytes || pixelBytes > std::uint64_t(4) * W * H)
        return fail("its pixel count does not match its regions");

    std::vector<std::uint8_t> pixels(pixelBytes);
    std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> inflater(libdeflate_alloc_decompressor(),
        libdeflate_free_decompressor);
    if (!inflater)
        return fail("out of memory");
    std::size_t used = 0, made = 0;
    const std::uint8_t* stream = p + HeaderBytes + RegionBytes * count;
    // Success alone is not enough: given these out-parameters, the call also accepts output
    // shorter than the buffer. Comparing both counts proves that the stream was used up and the
    // buffer filled.
    if (libdeflate_deflate_decompress_ex(inflater.get(), stream, packed, pixels.data(), pixels.size(), &used, &made)
            != LIBDEFLATE_SUCCESS
        || used != packed || made != pixels.size())
        return fail("its pixels do not inflate to the size its regions need");

    Image image(static_cast<int>(W), static_cast<int>(H));
    const std::uint8_t* in = pixels.data();
    for (const Region& r : regions)
        for (int y = r.y; y < r.y + r.h; ++y) {
            std::uint8_t* row = image.pixel(r.x, y);
            // row[i - 4] has to be restored before it is added, so bytes are rebuilt from left to
            // right. Pixels outside the regions are left as the Image constructor made them.
            for (int i = 0; i < r.w * 4; ++i)
                row[i] = static_cast<std::uint8_t>(*in++ + (i >= 4 ? row[i - 4] : 0));
        }
    return image;
}

} // namespace levelgen::RegionLayer
