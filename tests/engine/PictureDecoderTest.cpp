// PNGs decode through libpng straight into texture pixels: every colour type and depth a PNG may
// have must come out as the same ARGB the picture holds, a damaged file must fail rather than show
// garbage, and a picture still decoding when its texture is handed out must be complete (or clear,
// if its pixels were bad) by the time it is drawn or released.
#include "platform/Log.h"
#include "platform/sdl/PictureDecoder.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "support/GameHarness.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>

namespace spotdiff {
namespace {

constexpr int kWidth = 37, kHeight = 23; // odd sizes: rows that are not a multiple of anything

struct Rgba {
    std::uint8_t r, g, b, a;
};

// The picture every case encodes: colour ramps, and alpha from clear to opaque unless the case
// has no alpha.
Rgba source(int x, int y, bool alpha, bool gray)
{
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
};

// Writes the case's picture with libpng in the case's format.
void writePng(const std::filesystem::path& file, const PngCase& c)
{
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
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
            Rgba s = source(x, y, c.alpha, c.gray);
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
    return argb(source(x, y, c.alpha, c.gray));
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
