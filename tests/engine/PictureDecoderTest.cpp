// PNGs decode straight into texture pixels, through libdeflate's path or libpng: every colour type,
// depth and row filter a PNG may have must come out as the same ARGB the picture holds, a damaged file
// must fail rather than show garbage, and a picture still decoding when its texture is handed out must
// be complete (or clear, if its pixels were bad) by the time it is drawn or released.
#include "platform/Log.h"
#include "platform/sdl/InflatedPngDecoder.h"
#include "platform/sdl/PictureDecoder.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "support/GameHarness.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <jpeglib.h>

namespace spotdiff {
namespace {

constexpr int kWidth = 37, kHeight = 23; // odd sizes: rows that are not a multiple of anything

struct Rgba {
    std::uint8_t r, g, b, a;
};

// The picture every case encodes: colour ramps, and alpha from clear to opaque unless the case
// has no alpha. A sparse picture is all zeros but for small patches, as a level's layer is.
Rgba source(int x, int y, bool alpha, bool gray, bool sparse = false)
{
    if (sparse && !((x / 6 + y / 4) % 5 == 2 && x % 6 < 4))
        return {0, 0, 0, static_cast<std::uint8_t>(alpha ? 0 : 255)};
    auto v = static_cast<std::uint8_t>((x * 7 + y * 11) % 256);
    Rgba p {v, static_cast<std::uint8_t>(x * 255 / (kWidth - 1)), static_cast<std::uint8_t>(y * 255 / (kHeight - 1)),
            static_cast<std::uint8_t>(alpha ? (x + y * kWidth) % 256 : 255)};
    if (gray)
        p.g = p.b = p.r;
    return p;
}

std::uint32_t argb(Rgba p) { return std::uint32_t {p.a} << 24 | std::uint32_t {p.r} << 16 | std::uint32_t {p.g} << 8 | p.b; }

struct PngCase {
    const char* name;
    int colorType;
    int bitDepth;
    bool interlaced;
    bool alpha; // whether the decoded picture has see-through pixels
    bool gray;
    int filter = PNG_ALL_FILTERS; // the row filters libpng may choose from
    bool sparse = false;
};

// Writes the case's picture with libpng in the case's format.
void writePng(const std::filesystem::path& file, const PngCase& c)
{
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, c.filter);
    png_set_compression_buffer_size(png, 256); // the pixels in many image data chunks, to be joined
    png_set_IHDR(png, info, kWidth, kHeight, c.bitDepth, c.colorType, c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;
    if (c.colorType == PNG_COLOR_TYPE_PALETTE) {
        // One entry per pixel would exceed 256: the palette case uses a picture of 16 colours.
        for (int i = 0; i < 16; ++i) {
            palette.push_back({static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i * 16), static_cast<png_byte>(i * 5)});
            paletteAlpha.push_back(static_cast<png_byte>(i * 17));
        }
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        png_set_tRNS(png, info, paletteAlpha.data(), static_cast<int>(paletteAlpha.size()), nullptr);
    }
    png_write_info(png, info);
    png_set_interlace_handling(png);
    const int channels = c.colorType == PNG_COLOR_TYPE_RGBA ? 4 : c.colorType == PNG_COLOR_TYPE_RGB ? 3
                         : c.colorType == PNG_COLOR_TYPE_GRAY_ALPHA                                 ? 2
                                                                                                     : 1;
    const int bytes = c.bitDepth / 8;
    std::vector<std::vector<png_byte>> rows(kHeight, std::vector<png_byte>(static_cast<size_t>(kWidth * channels * bytes)));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            png_byte* p = &rows[static_cast<size_t>(y)][static_cast<size_t>(x * channels * bytes)];
            if (c.colorType == PNG_COLOR_TYPE_PALETTE) {
                p[0] = static_cast<png_byte>((x + y) % 16);
                continue;
            }
            Rgba s = source(x, y, c.alpha, c.gray, c.sparse);
            const std::uint8_t values[4] = {s.r, c.gray ? s.a : s.g, s.b, s.a};
            for (int k = 0; k < channels; ++k) {
                std::uint8_t v = values[k];
                // 16 bits: the 8-bit value repeated, so that stripping back to 8 bits is exact.
                for (int b = 0; b < bytes; ++b)
                    p[k * bytes + b] = v;
            }
        }
    for (int pass = png_set_interlace_handling(png); pass > 0; --pass)
        for (auto& row : rows)
            png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

std::uint32_t expected(const PngCase& c, int x, int y)
{
    if (c.colorType == PNG_COLOR_TYPE_PALETTE) {
        int i = (x + y) % 16;
        return argb({static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(255 - i * 16), static_cast<std::uint8_t>(i * 5),
                     static_cast<std::uint8_t>(i * 17)});
    }
    return argb(source(x, y, c.alpha, c.gray, c.sparse));
}

class PictureDecoding : public testing::Test {
protected:
    void SetUp() override
    {
        setLogQuiet(true);
        m_dir = test::makeTempDir("decoder");
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::filesystem::path m_dir;
};

TEST_F(PictureDecoding, EveryPngFormatDecodesToThePicturesOwnPixels)
{
    const PngCase cases[] = {
        {"rgba8", PNG_COLOR_TYPE_RGBA, 8, false, true, false},
        {"rgba8-interlaced", PNG_COLOR_TYPE_RGBA, 8, true, true, false},
        {"rgba16", PNG_COLOR_TYPE_RGBA, 16, false, true, false},
        {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false, false},
        {"rgb8-interlaced", PNG_COLOR_TYPE_RGB, 8, true, false, false},
        {"gray8", PNG_COLOR_TYPE_GRAY, 8, false, false, true},
        {"gray-alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, true, true},
        {"palette-with-alpha", PNG_COLOR_TYPE_PALETTE, 8, false, true, false},
    };
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path file = m_dir / (std::string(c.name) + ".png");
        writePng(file, c);
        auto decoded = PictureDecoder::decodeFile(file);
        ASSERT_TRUE(decoded.ok()) << decoded.error();
        const DecodedPicture& picture = decoded.value();
        ASSERT_EQ(picture.width, kWidth);
        ASSERT_EQ(picture.height, kHeight);
        EXPECT_EQ(picture.opaque, !c.alpha);
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (picture.pixels[static_cast<size_t>(y * kWidth + x)] != expected(c, x, y) && wrong++ == 0)
                    ADD_FAILURE() << "first wrong pixel at (" << x << ", " << y << "): " << std::hex
                                  << picture.pixels[static_cast<size_t>(y * kWidth + x)] << " instead of " << expected(c, x, y);
        EXPECT_EQ(wrong, 0);
    }
}

// Damage written into a sound file at a given distance from its end.
struct Damage {
    const char* name;
    std::function<void(std::vector<char>&)> apply;
};

std::vector<char> readAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const std::filesystem::path& file, const std::vector<char>& bytes)
{
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(PictureDecoding, DamagedPngsFailNamingTheFile)
{
    std::filesystem::path good = m_dir / "good.png";
    writePng(good, {"rgba8", PNG_COLOR_TYPE_RGBA, 8, false, true, false});
    const std::vector<char> bytes = readAll(good);
    const Damage damages[] = {
        {"cut short inside the pixels", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
        {"a pixel byte flipped (chunk CRC)", [](std::vector<char>& b) { b[b.size() - 30] ^= 0x5A; }},
        {"no header chunk", [](std::vector<char>& b) { std::memcpy(&b[12], "JUNK", 4); }},
        {"only the signature", [](std::vector<char>& b) { b.resize(8); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        std::vector<char> broken = bytes;
        damage.apply(broken);
        std::filesystem::path file = m_dir / "broken.png";
        writeAll(file, broken);
        auto decoded = PictureDecoder::decodeFile(file);
        ASSERT_FALSE(decoded.ok());
        EXPECT_NE(decoded.error().find("broken.png"), std::string::npos) << decoded.error();
    }
}

// libdeflate's path takes the 8-bit, non-interlaced kinds and must undo each row filter exactly,
// on busy rows and on the long zero runs of a layer (which it passes over in steps), into rows
// wider than the picture. What it does not take, it declines for libpng.
TEST_F(PictureDecoding, InflatedPathUndoesEveryRowFilterAndDeclinesWhatItDoesNotTake)
{
    const PngCase kinds[] = {
        {"rgba8", PNG_COLOR_TYPE_RGBA, 8, false, true, false},
        {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false, false},
        {"gray8", PNG_COLOR_TYPE_GRAY, 8, false, false, true},
        {"gray-alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, true, true},
    };
    const std::pair<const char*, int> filters[] = {{"none", PNG_FILTER_NONE}, {"sub", PNG_FILTER_SUB}, {"up", PNG_FILTER_UP},
                                                   {"average", PNG_FILTER_AVG}, {"paeth", PNG_FILTER_PAETH}};
    constexpr int kPitchPixels = kWidth + 3;
    constexpr std::uint32_t kPadding = 0x5A5A5A5Au;
    for (PngCase c : kinds)
        for (const auto& [filterName, filter] : filters)
            for (bool sparse : {false, true}) {
                c.filter = filter;
                c.sparse = sparse;
                SCOPED_TRACE(std::string(c.name) + " " + filterName + (sparse ? " sparse" : ""));
                std::filesystem::path file = m_dir / "case.png";
                writePng(file, c);
                const std::vector<char> bytes = readAll(file);
                std::vector<std::uint32_t> pixels(static_cast<size_t>(kPitchPixels * kHeight), kPadding);
                bool opaque = false;
                ASSERT_EQ(InflatedPngDecoder::decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                                     pixels.data(), kPitchPixels * 4, kWidth, kHeight, opaque),
                          InflatedPngDecoder::Outcome::Decoded);
                EXPECT_EQ(opaque, !c.alpha);
                int wrong = 0;
                for (int y = 0; y < kHeight; ++y) {
                    for (int x = 0; x < kWidth; ++x)
                        if (pixels[static_cast<size_t>(y * kPitchPixels + x)] != expected(c, x, y) && wrong++ == 0)
                            ADD_FAILURE() << "first wrong pixel at (" << x << ", " << y << "): " << std::hex
                                          << pixels[static_cast<size_t>(y * kPitchPixels + x)] << " instead of " << expected(c, x, y);
                    for (int x = kWidth; x < kPitchPixels; ++x)
                        if (pixels[static_cast<size_t>(y * kPitchPixels + x)] != kPadding && wrong++ == 0)
                            ADD_FAILURE() << "wrote past the row's end at (" << x << ", " << y << ")";
                }
                EXPECT_EQ(wrong, 0);
            }

    std::filesystem::path good = m_dir / "good.png";
    writePng(good, {"rgba8", PNG_COLOR_TYPE_RGBA, 8, false, true, false});
    const std::vector<char> goodBytes = readAll(good);
    struct Declined {
        const char* name;
        std::vector<char> bytes;
    };
    auto written = [&](const PngCase& c) {
        writePng(m_dir / "declined.png", c);
        return readAll(m_dir / "declined.png");
    };
    auto damaged = [&](size_t fromEnd) {
        std::vector<char> b = goodBytes;
        b[b.size() - fromEnd] ^= 0x5A;
        return b;
    };
    const Declined declined[] = {
        {"16 bits", written({"rgba16", PNG_COLOR_TYPE_RGBA, 16, false, true, false})},
        {"interlaced", written({"rgba8-interlaced", PNG_COLOR_TYPE_RGBA, 8, true, true, false})},
        {"a palette", written({"palette", PNG_COLOR_TYPE_PALETTE, 8, false, true, false})},
        {"a pixel byte flipped", damaged(30)},
        {"the end chunk's CRC", damaged(1)},
        {"cut short", std::vector<char>(goodBytes.begin(), goodBytes.end() - 20)},
    };
    for (const Declined& d : declined) {
        SCOPED_TRACE(d.name);
        std::vector<std::uint32_t> pixels(static_cast<size_t>(kWidth * kHeight));
        bool opaque = false;
        EXPECT_EQ(InflatedPngDecoder::decode(reinterpret_cast<const unsigned char*>(d.bytes.data()), d.bytes.size(),
                                             pixels.data(), kWidth * 4, kWidth, kHeight, opaque),
                  InflatedPngDecoder::Outcome::Declined);
    }
}

// ---------------------------------------------------------------------------------------------
// JPEGs of every colour space, and what is refused
// ---------------------------------------------------------------------------------------------

// A JPEG written by libjpeg from 8-bit samples of `components` channels in `space`; with a restart
// marker every `restartRows` rows of blocks, and colour stored at full size unless `subsampled`.
std::vector<char> encodeJpeg(int width, int height, J_COLOR_SPACE space, int components,
                             const std::function<std::array<std::uint8_t, 4>(int x, int y)>& sample, int restartRows = 0,
                             bool subsampled = true)
{
    jpeg_compress_struct compress;
    jpeg_error_mgr error;
    compress.err = jpeg_std_error(&error);
    jpeg_create_compress(&compress);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&compress, &buffer, &size);
    compress.image_width = static_cast<JDIMENSION>(width);
    compress.image_height = static_cast<JDIMENSION>(height);
    compress.input_components = components;
    compress.in_color_space = space;
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, 95, TRUE);
    compress.restart_in_rows = restartRows;
    for (int c = 0; !subsampled && c < compress.num_components; ++c)
        compress.comp_info[c].h_samp_factor = compress.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&compress, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width * components));
    while (compress.next_scanline < compress.image_height) {
        for (int x = 0; x < width; ++x) {
            auto values = sample(x, static_cast<int>(compress.next_scanline));
            for (int k = 0; k < components; ++k)
                row[static_cast<size_t>(x * components + k)] = values[static_cast<size_t>(k)];
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&compress, rows, 1);
    }
    jpeg_finish_compress(&compress);
    jpeg_destroy_compress(&compress);
    std::vector<char> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

// Four flat quadrants, so that the JPEG's loss is small away from their edges.
constexpr std::uint32_t kQuadrants[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}; // red, green, blue, white
constexpr int kJpegSide = 32;

int quadrant(int x, int y) { return (x >= kJpegSide / 2) + 2 * (y >= kJpegSide / 2); }

TEST_F(PictureDecoding, JpegsOfEveryColourSpaceDecodeToTheirColours)
{
    auto rgb = [](int x, int y) {
        std::uint32_t c = kQuadrants[quadrant(x, y)];
        return std::array<std::uint8_t, 4> {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                            static_cast<std::uint8_t>(c), 0};
    };
    // CMYK as the common writers store it: inverted, with an Adobe marker (libjpeg writes one for CMYK).
    auto invertedCmyk = [&](int x, int y) {
        auto [r, g, b, unused] = rgb(x, y);
        (void)unused;
        // Pure colours need no black: C = 1 - R and so on, K = 0; inverted, that is R, G, B, 255.
        return std::array<std::uint8_t, 4> {r, g, b, 255};
    };
    auto gray = [](int x, int y) { return std::array<std::uint8_t, 4> {static_cast<std::uint8_t>(quadrant(x, y) * 80), 0, 0, 0}; };
    struct JpegCase {
        const char* name;
        J_COLOR_SPACE space;
        int components;
        std::function<std::array<std::uint8_t, 4>(int, int)> sample;
        std::function<std::uint32_t(int)> expected; // by quadrant
    };
    const JpegCase cases[] = {
        {"rgb", JCS_RGB, 3, rgb, [](int q) { return kQuadrants[q]; }},
        {"cmyk", JCS_CMYK, 4, invertedCmyk, [](int q) { return kQuadrants[q]; }},
        {"grayscale", JCS_GRAYSCALE, 1, gray,
         [](int q) { auto v = static_cast<std::uint32_t>(q * 80); return 0xFF000000u | v << 16 | v << 8 | v; }},
    };
    for (const JpegCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path file = m_dir / (std::string(c.name) + ".jpg");
        writeAll(file, encodeJpeg(kJpegSide, kJpegSide, c.space, c.components, c.sample));
        auto decoded = PictureDecoder::decodeFile(file);
        ASSERT_TRUE(decoded.ok()) << decoded.error();
        ASSERT_EQ(decoded.value().width, kJpegSide);
        ASSERT_EQ(decoded.value().height, kJpegSide);
        EXPECT_TRUE(decoded.value().opaque);
        for (int q = 0; q < 4; ++q) {
            const int x = (q % 2) * kJpegSide / 2 + kJpegSide / 4, y = (q / 2) * kJpegSide / 2 + kJpegSide / 4;
            const std::uint32_t got = decoded.value().pixels[static_cast<size_t>(y * kJpegSide + x)], want = c.expected(q);
            for (int shift : {24, 16, 8, 0})
                EXPECT_NEAR(static_cast<int>(got >> shift & 0xFF), static_cast<int>(want >> shift & 0xFF), 6)
                    << "quadrant " << q << ": " << std::hex << got << " instead of " << want;
        }
    }
}

std::array<std::uint8_t, 4> busySample(int x, int y)
{
    return {static_cast<std::uint8_t>((x * 3 + y * 5) % 256), static_cast<std::uint8_t>((x * y) % 251),
            static_cast<std::uint8_t>(((x / 7) ^ (y / 5)) * 37), 0};
}

// A level's picture decodes in bands of rows on several threads: from the band's own restart marker
// where the file has them, else passing over the rows above. Together the bands must be exactly the
// picture decoded whole, whatever rows they meet at (on an MCU row or inside one, where the chroma of
// 4:2:0 is shared across the seam), and each band writes only its own rows.
TEST_F(PictureDecoding, JpegDecodedInBandsOfRowsIsThePictureDecodedWhole)
{
    constexpr int kW = 640, kH = 520;
    struct Kind {
        const char* name;
        J_COLOR_SPACE space;
        int components;
        int restartRows; // of blocks; 0: no restart markers
        bool subsampled;
        int intervalRows; // of pixels, when the markers cut the picture
    };
    const Kind kinds[] = {{"colour 4:2:0", JCS_RGB, 3, 0, true, 0},
                          {"gray", JCS_GRAYSCALE, 1, 0, true, 0},
                          {"colour 4:2:0, a marker each row of blocks", JCS_RGB, 3, 1, true, 16},
                          {"colour 4:4:4, a marker every 2 rows of blocks", JCS_RGB, 3, 2, false, 16},
                          {"gray, a marker every 3 rows of blocks", JCS_GRAYSCALE, 1, 3, true, 24}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const std::filesystem::path file = m_dir / "large.jpg";
        writeAll(file, encodeJpeg(kW, kH, k.space, k.components, busySample, k.restartRows, k.subsampled));
        auto read = PictureDecoder::readFile(file);
        ASSERT_TRUE(read.ok()) << read.error();
        const EncodedPicture& picture = read.value();
        EXPECT_EQ(picture.restarts.intervalRows, k.intervalRows);
        EXPECT_EQ(picture.restarts.starts.size(), k.intervalRows ? static_cast<size_t>((kH + k.intervalRows - 1) / k.intervalRows) : 0u);
        auto whole = PictureDecoder::decodeFile(file);
        ASSERT_TRUE(whole.ok()) << whole.error();
        const std::vector<int> chosen = PictureDecoder::splitRows(picture);
        EXPECT_GT(chosen.size(), 2u) << "a picture of a level's size is split";
        EXPECT_EQ(chosen.front(), 0);
        EXPECT_EQ(chosen.back(), kH);
        EXPECT_TRUE(std::is_sorted(chosen.begin(), chosen.end()));
        for (size_t b = 1; k.intervalRows && b + 1 < chosen.size(); ++b)
            EXPECT_EQ(chosen[b] % k.intervalRows, 0) << "bands begin at a restart marker";
        const std::vector<int> splits[] = {chosen, {0, 48, kH}, {0, 37, 301, kH}, {0, kH - 1, kH}, {0, 240, 480, kH}};
        for (const std::vector<int>& bands : splits) {
            SCOPED_TRACE("bands ending at row " + std::to_string(bands[1]));
            constexpr std::uint32_t kUntouched = 0x12345678u;
            // Each band into a picture of its own, the rest of which it must leave alone.
            std::vector<std::vector<std::uint32_t>> parts(bands.size() - 1,
                                                          std::vector<std::uint32_t>(static_cast<size_t>(kW * kH), kUntouched));
            for (size_t b = 0; b + 1 < bands.size(); ++b)
                ASSERT_TRUE(PictureDecoder::decodeRowsInto(picture, parts[b].data(), kW * 4, bands[b], bands[b + 1]).ok());
            int wrong = 0;
            for (int y = 0; y < kH; ++y)
                for (size_t b = 0; b + 1 < bands.size(); ++b)
                    for (int x = 0; x < kW; ++x) {
                        const size_t i = static_cast<size_t>(y * kW + x);
                        const bool inBand = y >= bands[b] && y < bands[b + 1];
                        if (parts[b][i] != (inBand ? whole.value().pixels[i] : kUntouched) && wrong++ == 0)
                            ADD_FAILURE() << "first wrong pixel at (" << x << ", " << y << ") of the band from row " << bands[b];
                    }
            EXPECT_EQ(wrong, 0);
        }
    }
    // Cut short, the part that ends the picture fails.
    std::vector<char> bytes = readAll(m_dir / "large.jpg");
    bytes.resize(bytes.size() * 3 / 4);
    auto cut = PictureDecoder::readBytes({bytes.begin(), bytes.end()}, "cut.jpg");
    ASSERT_TRUE(cut.ok());
    std::vector<std::uint32_t> pixels(static_cast<size_t>(kW * kH));
    const std::vector<int> bands = PictureDecoder::splitRows(cut.value());
    EXPECT_FALSE(PictureDecoder::decodeRowsInto(cut.value(), pixels.data(), kW * 4, bands[bands.size() - 2], kH).ok());
}

// Restart markers that do not cut the picture as they should are not used to split it, and damage inside
// a band fails that band.
TEST_F(PictureDecoding, JpegBandsOfDamagedRestartMarkersAreRefused)
{
    constexpr int kW = 640, kH = 512; // 32 rows of 16-pixel blocks, a marker after each
    const std::vector<char> good = encodeJpeg(kW, kH, JCS_RGB, 3, busySample, 1);
    auto markerAt = [&](const std::vector<char>& bytes, int n) { // the n-th restart marker's 0xFF
        int seen = 0;
        for (size_t i = 2; i + 1 < bytes.size(); ++i)
            if (static_cast<unsigned char>(bytes[i]) == 0xFF && (static_cast<unsigned char>(bytes[i + 1]) & 0xF8) == 0xD0 && seen++ == n)
                return i;
        ADD_FAILURE() << "no restart marker " << n;
        return size_t {0};
    };
    std::vector<std::uint32_t> pixels(static_cast<size_t>(kW * kH));
    {
        SCOPED_TRACE("a marker out of order");
        std::vector<char> bytes = good;
        bytes[markerAt(bytes, 9) + 1] = static_cast<char>(0xD5);
        auto read = PictureDecoder::readBytes({bytes.begin(), bytes.end()}, "order.jpg");
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_TRUE(read.value().restarts.starts.empty());
        EXPECT_FALSE(PictureDecoder::decodeInto(read.value(), pixels.data(), kW * 4).ok());
    }
    {
        SCOPED_TRACE("a marker missing");
        std::vector<char> bytes = good;
        const size_t at = markerAt(bytes, 20);
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at) + 2);
        auto read = PictureDecoder::readBytes({bytes.begin(), bytes.end()}, "missing.jpg");
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_TRUE(read.value().restarts.starts.empty());
    }
    {
        SCOPED_TRACE("stray bytes before a marker inside a band");
        std::vector<char> bytes = good;
        const size_t at = markerAt(bytes, 4); // after the fifth row of blocks: rows 64..79
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), {0x12, 0x34, 0x56});
        auto read = PictureDecoder::readBytes({bytes.begin(), bytes.end()}, "stray.jpg");
        ASSERT_TRUE(read.ok()) << read.error();
        ASSERT_FALSE(read.value().restarts.starts.empty());
        EXPECT_FALSE(PictureDecoder::decodeRowsInto(read.value(), pixels.data(), kW * 4, 0, 128).ok());
        EXPECT_TRUE(PictureDecoder::decodeRowsInto(read.value(), pixels.data(), kW * 4, 128, kH).ok()) << "the other bands are sound";
    }
}

// The frame header's height and width of a JPEG written by libjpeg (baseline: SOF0).
void setJpegSize(std::vector<char>& bytes, std::uint16_t width, std::uint16_t height)
{
    for (size_t i = 2; i + 8 < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) == 0xFF && static_cast<unsigned char>(bytes[i + 1]) == 0xC0) {
            bytes[i + 5] = static_cast<char>(height >> 8), bytes[i + 6] = static_cast<char>(height);
            bytes[i + 7] = static_cast<char>(width >> 8), bytes[i + 8] = static_cast<char>(width);
            return;
        }
    ADD_FAILURE() << "no frame header";
}

TEST_F(PictureDecoding, OtherFormatsDamageAndPicturesBeyondTheBoundsAreRefusedNamingTheFile)
{
    std::filesystem::path goodPng = m_dir / "good.png";
    writePng(goodPng, {"rgba8", PNG_COLOR_TYPE_RGBA, 8, false, true, false});
    const std::vector<char> png = readAll(goodPng);
    const std::vector<char> jpeg = encodeJpeg(kJpegSide, kJpegSide, JCS_RGB, 3, [](int x, int y) {
        return std::array<std::uint8_t, 4> {static_cast<std::uint8_t>(x * 8), static_cast<std::uint8_t>(y * 8), 77, 0};
    });
    auto withJpegSize = [&](std::uint16_t w, std::uint16_t h) {
        std::vector<char> b = jpeg;
        setJpegSize(b, w, h);
        return b;
    };
    auto withPngSize = [&](std::uint32_t w, std::uint32_t h) {
        std::vector<char> b = png;
        for (int k = 0; k < 4; ++k)
            b[static_cast<size_t>(16 + k)] = static_cast<char>(w >> (24 - 8 * k)), b[static_cast<size_t>(20 + k)] = static_cast<char>(h >> (24 - 8 * k));
        return b;
    };
    // A 1x1 GIF and a BMP header claiming a huge picture, both named as a level's picture is.
    const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
                          "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;", 43);
    std::string bmp("BM\x36\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\xdc\xff\x00\x00\xdc\xff\x00\x00"
                    "\x01\x00\x18\x00\x00\x00\x00\x00", 34);
    bmp.resize(64, '\0');
    struct Refusal {
        const char* name;
        const char* file;
        std::vector<char> bytes;
        const char* says;
    };
    const Refusal refusals[] = {
        {"a GIF named .jpg", "level.jpg", {gif.begin(), gif.end()}, "neither a JPEG nor a PNG"},
        {"a BMP named .jpg", "level.jpg", {bmp.begin(), bmp.end()}, "neither a JPEG nor a PNG"},
        {"a JPEG claiming 65500x65500", "huge.jpg", withJpegSize(65500, 65500), "65500x65500"},
        {"a JPEG within the side but not the pixel count", "wide.jpg", withJpegSize(4000, 4000), "4000x4000"},
        {"a JPEG cut short", "short.jpg", std::vector<char>(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)), "short.jpg"},
        {"a PNG claiming 65500x65500", "huge.png", withPngSize(65500, 65500), "65500x65500"},
        {"a PNG of no pixels", "none.png", withPngSize(0, 10), "0x10"},
        {"an empty file", "empty.png", {}, "empty"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        std::filesystem::path file = m_dir / r.file;
        writeAll(file, r.bytes);
        auto decoded = PictureDecoder::decodeFile(file);
        ASSERT_FALSE(decoded.ok());
        EXPECT_NE(decoded.error().find(file.string()), std::string::npos) << decoded.error();
        EXPECT_NE(decoded.error().find(r.says), std::string::npos) << decoded.error();
    }

    // A file larger than any picture is refused before it is read (a sparse file costs no disk).
    std::filesystem::path big = m_dir / "big.png";
    writeAll(big, png);
    std::filesystem::resize_file(big, PictureDecoder::kMaxFileBytes + 1);
    auto decoded = PictureDecoder::decodeFile(big);
    ASSERT_FALSE(decoded.ok());
    EXPECT_NE(decoded.error().find("bytes"), std::string::npos) << decoded.error();
    std::filesystem::create_directory(m_dir / "folder.jpg");
    EXPECT_FALSE(PictureDecoder::decodeFile(m_dir / "folder.jpg").ok());
}

// The second picture of a level decodes on a thread of its own and its texture comes back pending.
// Drawn, it is complete; if only its pixels were bad it is clear, and the frame is the one drawn
// without it. Released undrawn, nothing is left writing into freed memory.
TEST_F(PictureDecoding, PendingPictureIsCompleteOrClearWhenFirstDrawn)
{
    auto created = createSdlBackend({WindowMode::Headless});
    ASSERT_TRUE(created.ok()) << created.error();
    RenderBackend& backend = *created.value();
    std::filesystem::path opaque = m_dir / "opaque.png", layer = m_dir / "layer.png", bad = m_dir / "bad.png";
    writePng(opaque, {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false, false});
    writePng(layer, {"rgba8", PNG_COLOR_TYPE_RGBA, 8, false, true, false});
    std::vector<char> broken = readAll(layer);
    broken[broken.size() - 30] ^= 0x5A; // the header stays sound
    writeAll(bad, broken);

    auto frameWith = [&](std::vector<TextureId> textures) {
        std::vector<DrawCommand> commands;
        for (TextureId id : textures) {
            DrawCommand c;
            c.kind = DrawKind::Texture;
            c.transform = Affine::translate({100, 100});
            c.local = {0, 0, kWidth * 10.f, kHeight * 10.f};
            c.texture = id;
            commands.push_back(c);
        }
        backend.drawFrame(commands, Color::rgb8(10, 20, 30));
        std::filesystem::path shot = m_dir / "frame.png";
        EXPECT_TRUE(backend.saveScreenshot(shot).ok());
        auto pixels = PictureDecoder::decodeFile(shot);
        EXPECT_TRUE(pixels.ok());
        return pixels.ok() ? pixels.value().pixels : std::vector<std::uint32_t> {};
    };

    // The reference: both pictures loaded one at a time, each decoded before it returns.
    auto first = backend.loadPicture(opaque), second = backend.loadPicture(layer);
    ASSERT_TRUE(first.ok() && second.ok());
    auto reference = frameWith({first.value().id, second.value().id});
    auto opaqueOnly = frameWith({first.value().id});
    ASSERT_NE(reference, opaqueOnly);

    auto together = backend.loadPictures({opaque, layer});
    ASSERT_EQ(together.size(), 2u);
    ASSERT_TRUE(together[0].ok() && together[1].ok());
    EXPECT_EQ(together[1].value().width, kWidth);
    EXPECT_EQ(frameWith({together[0].value().id, together[1].value().id}), reference);

    auto damaged = backend.loadPictures({opaque, bad});
    ASSERT_TRUE(damaged[0].ok());
    ASSERT_TRUE(damaged[1].ok()) << "a sound header gives a texture; its pixels are checked as they decode";
    EXPECT_EQ(frameWith({damaged[0].value().id, damaged[1].value().id}), opaqueOnly);

    auto undrawn = backend.loadPictures({opaque, layer});
    for (auto* set : {&together, &damaged, &undrawn})
        for (auto& loaded : *set)
            backend.releaseTexture(loaded.value().id);
    backend.releaseTexture(first.value().id);
    backend.releaseTexture(second.value().id);
}

// A released picture's texture serves the next picture of its size. What shows is always the new
// picture's own pixels, decoded here or beside another one, never the old picture's, and a new
// picture whose pixels turn out bad shows clear.
TEST_F(PictureDecoding, TextureOfAReleasedPictureShowsOnlyTheNextPicture)
{
    auto created = createSdlBackend({WindowMode::Headless});
    ASSERT_TRUE(created.ok()) << created.error();
    RenderBackend& backend = *created.value();
    std::filesystem::path opaque = m_dir / "opaque.png", layer = m_dir / "layer.png", bad = m_dir / "bad.png";
    writePng(opaque, {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false, false});
    writePng(layer, {"rgba8", PNG_COLOR_TYPE_RGBA, 8, false, true, false});
    std::vector<char> broken = readAll(layer);
    broken[broken.size() - 30] ^= 0x5A; // the header stays sound
    writeAll(bad, broken);

    auto frameWith = [&](std::vector<TextureId> textures) {
        std::vector<DrawCommand> commands;
        for (size_t i = 0; i < textures.size(); ++i) {
            DrawCommand c;
            c.kind = DrawKind::Texture;
            c.transform = Affine::translate({100.f + 400.f * static_cast<float>(i), 100});
            c.local = {0, 0, kWidth * 10.f, kHeight * 10.f};
            c.texture = textures[i];
            commands.push_back(c);
        }
        backend.drawFrame(commands, Color::rgb8(10, 20, 30));
        std::filesystem::path shot = m_dir / "frame.png";
        EXPECT_TRUE(backend.saveScreenshot(shot).ok());
        auto pixels = PictureDecoder::decodeFile(shot);
        EXPECT_TRUE(pixels.ok());
        return pixels.ok() ? pixels.value().pixels : std::vector<std::uint32_t> {};
    };
    auto load = [&](const std::filesystem::path& file) {
        auto loaded = backend.loadPicture(file);
        EXPECT_TRUE(loaded.ok()) << loaded.error();
        return loaded.ok() ? loaded.value().id : TextureId {0};
    };

    // References, each from a texture made for it.
    const TextureId firstLayer = load(layer);
    const auto layerAlone = frameWith({firstLayer});
    const auto nothing = frameWith({});
    backend.releaseTexture(firstLayer);
    ASSERT_NE(layerAlone, nothing);

    // The opaque picture takes the layer's texture; then the layer takes it back, where the opaque
    // picture's pixels lie under every transparent one.
    const TextureId picture = load(opaque);
    const auto pictureAlone = frameWith({picture});
    ASSERT_NE(pictureAlone, layerAlone);
    backend.releaseTexture(picture);
    const TextureId again = load(layer);
    EXPECT_EQ(frameWith({again}), layerAlone);
    backend.releaseTexture(again);

    // Both at once, the second decoding on its own thread into a kept texture.
    backend.releaseTexture(load(opaque));
    auto together = backend.loadPictures({opaque, layer});
    ASSERT_TRUE(together[0].ok() && together[1].ok());
    const auto both = frameWith({together[0].value().id, together[1].value().id});
    for (auto& loaded : together)
        backend.releaseTexture(loaded.value().id);
    const TextureId pictureAgain = load(opaque);
    const TextureId layerAgain = load(layer);
    EXPECT_EQ(frameWith({pictureAgain, layerAgain}), both);
    backend.releaseTexture(pictureAgain);
    backend.releaseTexture(layerAgain);

    // Textures made ahead for pictures of these sizes (zeroed, never shown) hold just the pictures
    // later loaded into them.
    backend.preparePictures({opaque, layer, m_dir / "missing.png"});
    auto prepared = backend.loadPictures({opaque, layer});
    ASSERT_TRUE(prepared[0].ok() && prepared[1].ok());
    EXPECT_EQ(frameWith({prepared[0].value().id, prepared[1].value().id}), both);
    for (auto& loaded : prepared)
        backend.releaseTexture(loaded.value().id);

    // Pixels that fail to decode into a kept texture leave it clear, not showing the last picture.
    auto damaged = backend.loadPictures({opaque, bad});
    ASSERT_TRUE(damaged[0].ok() && damaged[1].ok());
    const auto damagedFrame = frameWith({damaged[1].value().id});
    EXPECT_EQ(damagedFrame, nothing);
    for (auto& loaded : damaged)
        backend.releaseTexture(loaded.value().id);
}

} // namespace
} // namespace spotdiff
