// The built-in levels' region layers: decoded by the game they must be the very picture the PNG of the
// same layer gives, pixel for pixel (a lost transparent rim would show every difference's outline), and
// any file that is not exactly what its header says must be refused before a pixel is trusted.
#include "platform/sdl/PictureDecoder.h"
#include "platform/sdl/RegionLayerDecoder.h"

#include "ContentArea.h"
#include "ImageCodec.h"
#include "LevelGenerator.h"
#include "RegionLayer.h"

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <string>
#include <vector>

namespace spotdiff {
namespace {

// The braces hold two iterators, which cannot turn into bytes, so this picks the range constructor
// and copies the whole vector.
std::vector<unsigned char> bytesOf(const std::vector<std::uint8_t>& v) { return {v.begin(), v.end()}; }

std::vector<unsigned char> readAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// PNG bytes and region layers both come through here under the one name "layer", so the decoder
// has to tell the formats apart by their contents.
Result<DecodedPicture> decode(const std::vector<unsigned char>& bytes) { return PictureDecoder::decodeBytes(bytes, "layer"); }

// Sizes are compared first because the loop below indexes both pixel lists by the length of the
// first. A failed ASSERT leaves just this helper, not the test that called it, so a caller carries
// on with its next check.
void expectSamePictures(const DecodedPicture& a, const DecodedPicture& b, const std::string& what)
{
    ASSERT_EQ(a.width, b.width) << what;
    ASSERT_EQ(a.height, b.height) << what;
    EXPECT_EQ(a.opaque, b.opaque) << what;
    size_t differing = 0, first = 0;
    // The count goes up only for a pixel that differs, and the index is kept only when the count
    // was still 0, so first ends as the earliest mismatch while differing counts them all. One
    // message then stands for what could be thousands.
    for (size_t i = 0; i < a.pixels.size(); ++i)
        if (a.pixels[i] != b.pixels[i] && differing++ == 0)
            first = i;
    // Turns the index back into a place in the picture: with a width of 6, index 8 is column 8 % 6
    // = 2 of row 8 / 6 = 1. The message is put together only on failure.
    EXPECT_EQ(differing, 0u) << what << ": first at " << first % a.width << "," << first / a.width << ": "
                             << std::hex << a.pixels[first] << " vs " << b.pixels[first];
}

TEST(RegionLayer, AGeneratedLevelsLayerDecodesToThePixelsOfItsPng)
{
    // The generator gets the same content area the game's resources hold, so the levels made here
    // are laid out for the real screen.
    levelgen::GeneratorOptions options;
    auto area = levelgen::ContentArea::load(std::filesystem::path(SPOTDIFF_TEST_RESOURCES) / "layout/content_area.json");
    ASSERT_TRUE(area);
    options.area = *area;
    levelgen::LevelGenerator generator(options);
    // Two levels, each encoded twice from one generated result: once as regions and once as the
    // PNG the generator made itself. The trace names the level in a failure.
    for (int n : {2, 37}) {
        SCOPED_TRACE("level " + std::to_string(n));
        auto level = generator.generate(n);
        ASSERT_TRUE(level);
        const std::vector<unsigned char> regions = bytesOf(levelgen::RegionLayer::encode(level->layer));
        ASSERT_TRUE(RegionLayerDecoder::isRegionLayer(regions));
        // The format has to earn its place by being smaller than the PNG of the same picture.
        EXPECT_LT(regions.size(), level->layerPng.size());
        auto fromPng = decode(bytesOf(level->layerPng));
        auto fromRegions = decode(regions);
        ASSERT_TRUE(fromPng.ok()) << fromPng.error();
        ASSERT_TRUE(fromRegions.ok()) << fromRegions.error();
        EXPECT_FALSE(fromRegions.value().opaque);
        expectSamePictures(fromRegions.value(), fromPng.value(), "region layer against PNG");

        // The layer's transparent rim holds the picture's colour; it must survive.
        size_t colouredClear = 0;
        // Pixels are packed with alpha in the top byte, so this counts those that are fully clear
        // yet not zero. 0x000AC800 counts, being clear with a colour beneath; 0x00000000 does not.
        // The comparison with the PNG alone would not show that such pixels were there to be lost.
        for (std::uint32_t p : fromRegions.value().pixels)
            colouredClear += (p >> 24) == 0 && p != 0;
        EXPECT_GT(colouredClear, 0u);
    }
}

TEST(RegionLayer, TheShippedLayersDecodeToThePixelsOfTheirPngs)
{
    const std::filesystem::path levels = std::filesystem::path(SPOTDIFF_TEST_RESOURCES) / "Levels_Internal";
    // Looks for level 100 alone and takes it to mean that the whole set was generated. Without it
    // the test is skipped rather than failed.
    if (!std::filesystem::exists(levels / "100" / "Diff.layer"))
        GTEST_SKIP() << "the built-in levels are not generated in this build";
    for (int n : {1, 50, 100}) {
        const std::filesystem::path file = levels / std::to_string(n) / "Diff.layer";
        auto shipped = PictureDecoder::decodeFile(file);
        ASSERT_TRUE(shipped.ok()) << shipped.error();
        // The generator's own reader, through the PNG encoder, against the game's decoder.
        std::string why;
        // The result is checked before it is dereferenced below, and the reader's reason is shown
        // when it refuses the file.
        auto image = levelgen::RegionLayer::decode(levelgen::ImageCodec::readFile(file).value(), &why);
        ASSERT_TRUE(image) << why;
        auto png = decode(bytesOf(levelgen::ImageCodec::encodePng(*image)));
        ASSERT_TRUE(png.ok()) << png.error();
        expectSamePictures(shipped.value(), png.value(), file.string());
    }
}

// =============================================================================================
// A layer put together by hand: header fields, regions and stream each set by the case
// =============================================================================================

struct Parts {
    // The defaults make a small well-formed layer of 6 by 5 pixels, so a case needs to set just
    // the field it is about.
    std::uint32_t version = 1, flags = 0, width = 6, height = 5;
    // Each region is x, y, width, height. The first covers columns 1 and 2 of rows 1 and 2, and
    // the second is the single pixel in the bottom right corner, touching both far edges. Together
    // they hold 5 pixels, or 20 bytes.
    std::vector<std::array<std::uint16_t, 4>> regions = {{1, 1, 2, 2}, {5, 4, 1, 1}};
    std::vector<std::uint8_t> pixels; // before filtering; empty: the regions' own pattern
    // When set, these replace the numbers build() would work out, so the header can disagree with
    // the table or the stream while the rest of the file stays consistent.
    std::optional<std::uint32_t> countField, pixelBytesField, packedField;
    std::vector<std::uint8_t> afterStream; // bytes between the stream and the checksum
    bool badChecksum = false;
};

// Writes the lowest byte first whatever the machine's own byte order: 0x0102 in 2 bytes goes out
// as 02, 01. Bits above the given byte count are dropped.
void put(std::vector<unsigned char>& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// RGBA of pixel i of the regions' pixels, every byte distinct enough to catch a misplaced one.
std::array<std::uint8_t, 4> pattern(size_t i)
{
    // Each channel moves by its own step, so swapped channels or shifted pixels show up. Each
    // third pixel has alpha 0 with colour kept: pixel 0 is (10, 200, 0, 0), pixel 1 is (13, 195,
    // 7, 129). The casts wrap larger values into a byte.
    return {static_cast<std::uint8_t>(10 + 3 * i), static_cast<std::uint8_t>(200 - 5 * i), static_cast<std::uint8_t>(7 * i),
            static_cast<std::uint8_t>(i % 3 == 0 ? 0 : 128 + i)};
}

// Makes the file in its own order: pixels, filter, deflate, header, region table, stream,
// checksum. Lengths in the header are taken from the finished data unless the case overrides them,
// and the checksum comes last because it covers everything before it.
std::vector<unsigned char> build(const Parts& p)
{
    std::vector<std::uint8_t> raw = p.pixels;
    if (raw.empty()) {
        // Runs on across regions, so the second region goes on with the pattern where the first
        // one stopped.
        size_t n = 0;
        for (const auto& r : p.regions)
            for (int i = 0; i < r[2] * r[3]; ++i) {
                const auto px = pattern(n++);
                raw.insert(raw.end(), px.begin(), px.end());
            }
    }
    // The left-difference filter, row by row within each region (a row's width from its region).
    std::vector<std::uint8_t> filtered = raw;
    // Runs through the bytes of all regions without a break. The bounds checks let a case give
    // fewer bytes than its regions need; bytes beyond the regions stay as they were copied.
    // Differences are taken from raw, not from filtered, so each byte is compared with its
    // neighbour's true value, and the first pixel of a row is stored as it is.
    size_t at = 0;
    for (const auto& r : p.regions)
        for (int y = 0; y < r[3] && at < raw.size(); ++y)
            for (int x = 0; x < r[2] * 4 && at < raw.size(); ++x, ++at)
                if (x >= 4)
                    filtered[at] = static_cast<std::uint8_t>(raw[at] - raw[at - 4]);
    libdeflate_compressor* c = libdeflate_alloc_compressor(6);
    // The buffer starts at the worst-case size, so the compressor cannot run out of room, and is
    // then cut to the length it returns.
    std::vector<std::uint8_t> stream(libdeflate_deflate_compress_bound(c, filtered.size()));
    stream.resize(libdeflate_deflate_compress(c, filtered.data(), filtered.size(), stream.data(), stream.size()));
    libdeflate_free_compressor(c);
    // Added before the header is written, so the packed length counts these bytes too and the
    // deflate data ends before the length says it should.
    stream.insert(stream.end(), p.afterStream.begin(), p.afterStream.end());

    // The signature takes 8 bytes and the fields after it 24, which puts the region table at byte
    // 32 and the packed length at bytes 28 to 31. A case below patches that length by its offset,
    // so a change of layout here must be carried there.
    std::vector<unsigned char> out = {'S', 'D', 'L', 'A', 'Y', 'E', 'R', 0x1A};
    put(out, p.version, 2);
    put(out, p.flags, 2);
    put(out, p.width, 4);
    put(out, p.height, 4);
    put(out, p.countField.value_or(static_cast<std::uint32_t>(p.regions.size())), 4);
    put(out, p.pixelBytesField.value_or(static_cast<std::uint32_t>(raw.size())), 4);
    put(out, p.packedField.value_or(static_cast<std::uint32_t>(stream.size())), 4);
    for (const auto& r : p.regions)
        for (std::uint16_t v : r)
            put(out, v, 2);
    out.insert(out.end(), stream.begin(), stream.end());
    // The checksum covers signature, header, table and stream. Flipping its lowest bit is enough
    // to make it wrong for sure.
    put(out, libdeflate_crc32(0, out.data(), out.size()) ^ (p.badChecksum ? 1u : 0u), 4);
    return out;
}

TEST(RegionLayer, DecodesIntoATextureThatHeldAnotherPicture)
{
    const Parts parts;
    const std::vector<unsigned char> file = build(parts);
    auto read = PictureDecoder::readBytes(file, "layer");
    ASSERT_TRUE(read.ok()) << read.error();
    ASSERT_EQ(read.value().width, 6);
    ASSERT_EQ(read.value().height, 5);
    // A reused texture: rows wider than the picture, and every byte left over from its last picture.
    const int pitchPixels = 9;
    // Filled with a value that is neither clear nor part of the pattern, so a pixel the decoder
    // forgot to clear and a write past the row's end can both be told from a right result.
    std::vector<std::uint32_t> texture(static_cast<size_t>(pitchPixels) * 5, 0xABABABABu);
    // The pitch is given in bytes: 9 pixels of 4 bytes make 36, while the picture itself uses 24
    // of them.
    auto decoded = PictureDecoder::decodeInto(read.value(), texture.data(), pitchPixels * 4);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_FALSE(decoded.value());

    // Starts as 30 clear pixels, because whatever no region covers must come out as 0 even over
    // old contents.
    std::vector<std::uint32_t> expected(30, 0);
    size_t n = 0;
    for (const auto& r : parts.regions)
        for (int y = r[1]; y < r[1] + r[3]; ++y)
            for (int x = r[0]; x < r[0] + r[2]; ++x) {
                const auto px = pattern(n++);
                // Builds the packed value from alpha, red, green and blue, top byte first. Pixel 1
                // of the pattern, (13, 195, 7, 129), becomes 0x810DC307 and lands at column 2 of
                // row 1, index 8.
                expected[static_cast<size_t>(y) * 6 + x] =
                    std::uint32_t(px[3]) << 24 | std::uint32_t(px[0]) << 16 | std::uint32_t(px[1]) << 8 | px[2];
            }
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(texture[static_cast<size_t>(y) * pitchPixels + x], expected[static_cast<size_t>(y) * 6 + x]) << x << "," << y;
        for (int x = 6; x < pitchPixels; ++x)
            EXPECT_EQ(texture[static_cast<size_t>(y) * pitchPixels + x], 0xABABABABu) << "past the row at " << x << "," << y;
    }
}

TEST(RegionLayer, OnlyALayerCoveredWithOpaquePixelsIsOpaque)
{
    Parts whole;
    whole.width = 3;
    whole.height = 2;
    whole.regions = {{0, 0, 3, 2}};
    // Six pixels of four bytes, all opaque white.
    whole.pixels.assign(24, 0xFF);
    auto opaque = decode(build(whole));
    ASSERT_TRUE(opaque.ok()) << opaque.error();
    EXPECT_TRUE(opaque.value().opaque);

    // The same count of opaque pixels, but two regions on one spot leave a pixel clear.
    Parts twice = whole;
    // Row 0 is covered twice and row 1 not at all. The regions still add up to 3 + 3 = 6 pixels,
    // the size of the picture, so a decoder that merely counted opaque pixels would call this
    // layer opaque.
    twice.regions = {{0, 0, 3, 1}, {0, 0, 3, 1}};
    auto overlapping = decode(build(twice));
    ASSERT_TRUE(overlapping.ok()) << overlapping.error();
    EXPECT_FALSE(overlapping.value().opaque);
    // Index 3 is the first pixel of row 1, which neither region reaches.
    EXPECT_EQ(overlapping.value().pixels[3], 0u);
}

TEST(RegionLayer, EveryMalformedLayerIsRefusedNamingTheFile)
{
    // A spoil changes the parts before the file is built, so lengths and checksum still fit and
    // the refusal has to come from the spoiled value itself. A cut works on the finished bytes,
    // and unless it renews the checksum that no longer fits. The region cases overstep by one: x 5
    // with width 2 ends at 7 in a picture 6 wide.
    const struct {
        const char* name;
        std::function<void(Parts&)> spoil;
        std::function<void(std::vector<unsigned char>&)> cut; // applied to the finished file
    } cases[] = {
        {"checksum wrong", [](Parts& p) { p.badChecksum = true; }, {}},
        {"one stream byte changed", {}, [](auto& f) { f[f.size() - 6] ^= 0x01; }},
        {"cut inside the header", {}, [](auto& f) { f.resize(20); }},
        {"cut inside the stream", {}, [](auto& f) { f.resize(f.size() - 5); }},
        {"a byte after the checksum", {}, [](auto& f) { f.push_back(0); }},
        {"unknown version", [](Parts& p) { p.version = 2; }, {}},
        {"flags set", [](Parts& p) { p.flags = 1; }, {}},
        {"no width", [](Parts& p) { p.width = 0; }, {}},
        {"wider than any picture", [](Parts& p) { p.width = PictureDecoder::kMaxSide + 1; }, {}},
        {"more pixels than any picture", [](Parts& p) { p.width = p.height = 4000; }, {}},
        {"a region past the right edge", [](Parts& p) { p.regions[1] = {5, 4, 2, 1}; }, {}},
        {"a region past the bottom edge", [](Parts& p) { p.regions[0] = {1, 4, 2, 2}; }, {}},
        {"an empty region", [](Parts& p) { p.regions[1] = {5, 4, 0, 1}; }, {}},
        {"more regions than the table holds", [](Parts& p) { p.countField = 3; }, {}},
        {"a region count beyond the bound", [](Parts& p) { p.countField = RegionLayerDecoder::kMaxRegions + 1; }, {}},
        {"pixel bytes more than the regions need", [](Parts& p) { p.pixelBytesField = 24; }, {}},
        {"pixel bytes fewer than the regions need", [](Parts& p) { p.pixelBytesField = 16; }, {}},
        {"regions needing more pixels than the picture has",
         [](Parts& p) {
             p.width = p.height = 2;
             // Each region fits the 2 by 2 picture, but together they need 8 pixels where it has
             // 4.
             p.regions = {{0, 0, 2, 2}, {0, 0, 2, 2}};
         },
         {}},
        {"a stream that inflates short",
         [](Parts& p) {
             // Gives 16 bytes to inflate while header and regions agree on 20, so the mismatch
             // shows only once the stream is unpacked.
             p.pixels.assign(16, 7);
             p.pixelBytesField = 20;
         },
         {}},
        {"a stream that inflates long",
         [](Parts& p) {
             // The same from the other side: 24 bytes in the stream where 20 are announced and
             // needed.
             p.pixels.assign(24, 7);
             p.pixelBytesField = 20;
         },
         {}},
        {"bytes after the stream's end", [](Parts& p) { p.afterStream = {1, 2, 3}; }, {}},
        {"a stream that is not deflate", {},
         [](auto& f) { // header and the two regions kept, the stream replaced by 12 bytes of 0xFF
             f.resize(RegionLayerDecoder::kHeaderBytes + 2 * RegionLayerDecoder::kRegionBytes);
             // A deflate stream starts with a last-block bit and a two-bit block type. With all
             // bits set the type is 3, which the format reserves, so it fails at the first block.
             f.insert(f.end(), 12, 0xFF);
             // The packed length, lowest byte first, made to match the new stream; otherwise the
             // wrong length could be what gets the file refused.
             f[28] = 12;
             f[29] = f[30] = f[31] = 0;
             // The old checksum went with the old stream. A fresh one that fits leaves the stream
             // as the sole reason for refusal.
             put(f, libdeflate_crc32(0, f.data(), f.size()), 4);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Parts parts;
        // Each case fills one of the two functions and leaves the other empty; calling an empty
        // one would throw.
        if (c.spoil)
            c.spoil(parts);
        std::vector<unsigned char> file = build(parts);
        if (c.cut)
            c.cut(file);
        auto decoded = PictureDecoder::decodeBytes(file, "Levels_Internal/9/Diff.layer");
        // Ends the test at the first layer that is accepted, because the next line asks for an
        // error that would not be there.
        ASSERT_FALSE(decoded.ok());
        EXPECT_NE(decoded.error().find("Levels_Internal/9/Diff.layer"), std::string::npos) << decoded.error();
        // The level generator's own reader refuses it too.
        std::string why;
        EXPECT_FALSE(levelgen::RegionLayer::decode(std::vector<std::uint8_t>(file.begin(), file.end()), &why));
    }
    // The unspoiled layer decodes: every refusal above is the spoiling's.
    EXPECT_TRUE(decode(build(Parts {})).ok());
}

} // namespace
} // namespace spotdiff
