// Occlusion culling leaves out what later opaque draws cover, and shared stretching scales a big
// picture once into a scratch texture and copies it from there; neither may change a pixel. Each
// scene is drawn twice on the same back end, with both shortcuts and plain, and the two frames must
// match exactly, at the canvas's own size and in windows that letterbox it. The shortcut frame must
// also really have left out (or cut, or shared) what the scene expects, so that a shortcut that
// silently stopped working cannot pass.
#include "platform/Log.h"
#include "platform/sdl/PictureDecoder.h"
#include "platform/sdl/PngWriter.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "support/GameHarness.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace spotdiff {
namespace {

struct Textures {
    TextureId photo = 0; // opaque, detailed enough that any resampling difference shows
    TextureId glass = 0; // every pixel partly see-through
    TextureId layer = 0; // clear but for two patches, one of them at an edge: a difference layer
    TextureId label = 0; // a text-like stamp: opaque letters on clear
    TextureId levelPhoto = 0; // a level's picture and layer at a level's size: shrunk on the game screen
    TextureId levelLayer = 0;
};

// ---------------------------------------------------------------------------------------------
// Scene building blocks, in canvas units (y-up)
// ---------------------------------------------------------------------------------------------

DrawCommand solid(Rect r, Color color)
{
    DrawCommand c;
    c.kind = DrawKind::Solid;
    c.transform = Affine::translate({r.x, r.y});
    c.local = {0, 0, r.w, r.h};
    c.color = color;
    return c;
}

DrawCommand shape(DrawKind kind, Rect r, Color color, float radius)
{
    DrawCommand c = solid(r, color);
    c.kind = kind;
    c.radius = radius;
    return c;
}

DrawCommand picture(TextureId texture, Rect r, Color tint = Color::white())
{
    DrawCommand c = solid(r, tint);
    c.kind = DrawKind::Texture;
    c.texture = texture;
    return c;
}

// A picture of size w x h centred on `centre` under `around` (rotation, mirroring, zoom).
DrawCommand pictureAbout(TextureId texture, Vec2 centre, Vec2 size, const Affine& around)
{
    DrawCommand c = picture(texture, {0, 0, size.x, size.y});
    c.transform = Affine::translate(centre) * around;
    c.local = {-size.x / 2, -size.y / 2, size.x, size.y};
    return c;
}

DrawCommand clippedTo(DrawCommand c, Rect clip)
{
    c.clipped = true;
    c.clip = clip;
    return c;
}

// A small panel of every kind of draw, wholly inside r: five commands.
void panel(std::vector<DrawCommand>& out, const Textures& t, Rect r)
{
    out.push_back(shape(DrawKind::RoundedRect, r, Color::rgb8(60, 90, 160), 40));
    out.push_back(solid({r.x + 30, r.y + 30, r.w - 60, 40}, Color::rgb8(250, 200, 40, 200)));
    out.push_back(shape(DrawKind::Ellipse, {r.x + 40, r.y + 90, 120, 90}, Color::rgb8(230, 60, 60), 0));
    out.push_back(shape(DrawKind::Ring, {r.x + 200, r.y + 90, 110, 110}, Color::white(), 8));
    out.push_back(picture(t.label, {r.x + 40, r.y + r.h - 80, 120, 40}));
}

constexpr Color kBackdrop = Color::rgb8(40, 120, 90);

struct SceneCase {
    const char* name;
    std::function<void(std::vector<DrawCommand>&, const Textures&)> build;
    int skipped;    // commands the culled frame must leave out
    bool cutsFills; // whether some fill must be drawn in pieces
    int stretches = 0;       // big scaled pictures stretched into a scratch texture
    int sharedStretches = 0; // draws served by one of those
};

const std::vector<SceneCase>& sceneCases()
{
    static const std::vector<SceneCase> cases = {
        {"OpaquePictureOverPanel",
         [](auto& out, const Textures& t) {
             out.push_back(solid({0, 0, 1080, 1920}, kBackdrop));
             panel(out, t, {200, 600, 600, 500});
             out.push_back(picture(t.photo, {150, 550, 700, 600}));
         },
         5, true},
        {"HalfTransparentPictureOverPanel",
         [](auto& out, const Textures& t) {
             out.push_back(solid({0, 0, 1080, 1920}, kBackdrop));
             panel(out, t, {200, 600, 600, 500});
             out.push_back(picture(t.photo, {150, 550, 700, 600}, Color::white().withAlpha(0.5f)));
         },
         0, true, 1},
        {"SeeThroughPixelsOverPanel",
         [](auto& out, const Textures& t) {
             panel(out, t, {200, 600, 600, 500});
             out.push_back(picture(t.glass, {150, 550, 700, 600}));
         },
         0, false, 1},
        {"TintedOpaquePictureOverPanel",
         [](auto& out, const Textures& t) {
             panel(out, t, {200, 600, 600, 500});
             out.push_back(picture(t.photo, {150, 550, 700, 600}, {0.4f, 0.7f, 1.f, 1.f}));
         },
         5, true},
        {"MirroredPictureOverPanel",
         [](auto& out, const Textures& t) {
             panel(out, t, {200, 600, 600, 500});
             out.push_back(pictureAbout(t.photo, {500, 850}, {700, 600}, Affine::scale({-1, 1})));
         },
         5, true},
        // The panel sits in a corner of the rotated picture's bounding box that the picture leaves
        // uncovered: a culling by bounds would lose it.
        {"RotatedPictureOverPanel",
         [](auto& out, const Textures& t) {
             panel(out, t, {180, 560, 380, 260});
             out.push_back(pictureAbout(t.photo, {540, 960}, {700, 600}, Affine::rotate(25)));
         },
         0, false},
        // Clipped to its left half: the panel under the right half still shows.
        {"ClippedPictureOverPanels",
         [](auto& out, const Textures& t) {
             panel(out, t, {120, 300, 380, 300});
             panel(out, t, {560, 300, 400, 300});
             out.push_back(clippedTo(picture(t.photo, {100, 250, 880, 400}), {100, 250, 440, 400}));
         },
         5, true},
        // The game's zoomed picture: scaled up about a point inside its frame and clipped to it; the
        // frame's border sticks out of the clip, the panel inside does not.
        {"ZoomedPictureInItsFrame",
         [](auto& out, const Textures& t) {
             out.push_back(shape(DrawKind::RoundedRect, {12, 182, 1056, 746}, Color::rgb8(255, 255, 255), 24));
             panel(out, t, {100, 300, 500, 400});
             out.push_back(clippedTo(pictureAbout(t.photo, {420, 600}, {1040, 730}, Affine::scale({2.5f, 2.5f})),
                                     {20, 190, 1040, 730}));
         },
         5, true},
        // Fills that stick out of the picture on one side, two sides, and all four.
        {"FillsPartlyCovered",
         [](auto& out, const Textures& t) {
             out.push_back(solid({100, 900, 500, 300}, Color::rgb8(200, 40, 40)));
             out.push_back(solid({700, 1300, 300, 300}, Color::rgb8(40, 40, 200, 140)));
             out.push_back(shape(DrawKind::RoundedRect, {150, 1350, 400, 250}, Color::rgb8(240, 220, 30, 255), 30));
             out.push_back(solid({250, 1000, 600, 400}, Color::rgb8(255, 255, 255, 90)));
             out.push_back(picture(t.photo, {300, 1050, 500, 300}));
         },
         0, true},
        // Fills and shapes that stick out of the picture by one unit on one side each: a pixel's
        // strip of each still shows.
        {"EdgesStickingOutByAUnit",
         [](auto& out, const Textures& t) {
             out.push_back(solid({299, 700, 200, 200}, Color::rgb8(250, 250, 0)));
             out.push_back(solid({600, 700, 201, 200}, Color::rgb8(0, 250, 250)));
             out.push_back(shape(DrawKind::Ellipse, {350, 999, 200, 200}, Color::rgb8(250, 0, 250), 0));
             out.push_back(shape(DrawKind::RoundedRect, {550, 600, 200, 300}, Color::rgb8(250, 120, 0), 20));
             out.push_back(picture(t.photo, {300, 600, 500, 400}));
         },
         0, true},
        // Drawn 1:1 at a fractional position, and a flipped crop of a picture at a fractional scale.
        {"OneToOneAndCroppedPictures",
         [](auto& out, const Textures& t) {
             out.push_back(solid({120.5f, 720.5f, 280, 200}, Color::rgb8(200, 40, 40)));
             out.push_back(shape(DrawKind::Ellipse, {130, 730, 260, 180}, Color::rgb8(40, 200, 40), 0));
             out.push_back(picture(t.photo, {100.5f, 700.25f, 320, 240}));
             panel(out, t, {500.3f, 1100.7f, 400, 300});
             DrawCommand crop = pictureAbout(t.photo, {700, 1250}, {457.3f, 351.9f}, Affine::scale({1, -1}));
             crop.uv = {0.2f, 0.1f, 0.5f, 0.6f};
             out.push_back(crop);
         },
         7, true},
        // The game screen: backdrop, frames, the picture twice on plain panels of its own size (cut
        // away to nothing rather than skipped), a label over the first, the difference layer (clear
        // but for two patches) over the second. The picture is stretched once and copied twice.
        {"GameScreen",
         [](auto& out, const Textures& t) {
             out.push_back(solid({0, 0, 1080, 1920}, kBackdrop));
             for (float y : {922.f, 190.f}) {
                 out.push_back(shape(DrawKind::RoundedRect, {12, y - 8, 1056, 746}, Color::white(), 24));
                 out.push_back(solid({20, y, 1040, 730}, Color::black()));
                 out.push_back(clippedTo(picture(t.photo, {20, y, 1040, 730}), {20, y, 1040, 730}));
                 out.push_back(clippedTo(shape(DrawKind::RoundedRect, {38, y + 600, 104, 52}, Color::black().withAlpha(0.67f), 26),
                                         {20, y, 1040, 730}));
             }
             out.push_back(clippedTo(picture(t.layer, {20, 190, 1040, 730}), {20, 190, 1040, 730}));
             out.push_back(picture(t.label, {60, 840, 120, 40}));
         },
         0, true, 2, 1},
        // The same with a level's picture and layer at a level's size, shrunk into the frames.
        {"GameScreenOfALevelSize",
         [](auto& out, const Textures& t) {
             out.push_back(solid({0, 0, 1080, 1920}, kBackdrop));
             for (float y : {922.f, 190.f})
                 out.push_back(clippedTo(picture(t.levelPhoto, {20, y, 1040, 730}), {20, y, 1040, 730}));
             out.push_back(clippedTo(picture(t.levelLayer, {20, 190, 1040, 730}), {20, 190, 1040, 730}));
         },
         0, true, 2, 1},
        // A see-through picture stretched over the whole canvas, tinted and faded.
        {"FadedLayerOverEverything",
         [](auto& out, const Textures& t) {
             panel(out, t, {200, 600, 600, 500});
             out.push_back(picture(t.photo, {100, 300, 800, 600}, Color::white().withAlpha(0.6f)));
             out.push_back(picture(t.glass, {0, 0, 1080, 1920}, {1.f, 0.8f, 0.6f, 0.9f}));
         },
         0, false, 2, 0},
        // A backdrop larger than the canvas covers everything on it, never the bars around it.
        {"BackdropBeyondTheCanvas",
         [](auto& out, const Textures& t) {
             panel(out, t, {100, 100, 500, 400});
             out.push_back(picture(t.photo, {-200, -300, 1480, 2520}));
             panel(out, t, {400, 1200, 500, 400});
         },
         5, true},
    };
    return cases;
}

struct WindowCase {
    const char* name;
    WindowMode mode;
    int width, height;
};

const WindowCase kWindows[] = {
    {"Canvas", WindowMode::Headless, 1080, 1920},
    {"BarsLeftAndRight", WindowMode::Windowed, 700, 900},   // scale 0.469
    {"BarsAboveAndBelow", WindowMode::Windowed, 640, 1400}, // scale 0.593
};

// ---------------------------------------------------------------------------------------------

std::vector<std::uint8_t> rgbaPattern(int w, int h, bool seeThrough)
{
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    std::uint32_t noise = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            noise = noise * 1664525u + 1013904223u;
            std::uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / w);
            p[1] = static_cast<std::uint8_t>(((x / 8 + y / 8) % 2) ? 220 : 30);
            p[2] = static_cast<std::uint8_t>(noise >> 24);
            p[3] = seeThrough ? static_cast<std::uint8_t>(40 + (x + y) % 180) : 255;
        }
    return px;
}

std::vector<std::uint8_t> layerPattern(int w, int h)
{
    std::vector<std::uint8_t> px = rgbaPattern(w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool patch = (x >= 40 && x < 90 && y >= 30 && y < 70) || (x >= w - 30 && y >= 150 && y < 200);
            std::uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            p[3] = patch ? (x % 7 == 0 ? 128 : 255) : 0;
        }
    return px;
}

std::vector<std::uint8_t> labelPattern(int w, int h)
{
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    for (int y = 4; y < h - 4; ++y)
        for (int x = 4; x < w - 4; ++x)
            if ((x / 6) % 3 != 2 && (y / 5) % 2 == 0) {
                std::uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
                p[0] = p[1] = p[2] = 250;
                p[3] = 255;
            }
    return px;
}

class Occlusion : public testing::TestWithParam<WindowCase> {
protected:
    void SetUp() override
    {
        setLogQuiet(true);
        const WindowCase& window = GetParam();
        // A window without a display: SDL's offscreen driver, asked for by hint so that nothing
        // leaks into the environment of processes a later test starts.
        if (window.mode == WindowMode::Windowed)
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        auto created = createSdlBackend({window.mode, window.width, window.height, "occlusion"});
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        ASSERT_TRUE(created.ok()) << created.error();
        m_backend = std::move(created.value());
        m_sdl = dynamic_cast<SdlRenderBackend*>(m_backend.get());
        ASSERT_NE(m_sdl, nullptr);
        ASSERT_EQ(m_backend->outputWidth(), window.width);
        ASSERT_EQ(m_backend->outputHeight(), window.height);

        auto photo = rgbaPattern(320, 240, false), glass = rgbaPattern(320, 240, true), label = labelPattern(120, 40);
        auto layer = layerPattern(320, 240), levelPhoto = rgbaPattern(1300, 912, false), levelLayer = layerPattern(1300, 912);
        // Clear as a level's layer is (0 in every channel), its patches in colours of their own.
        for (size_t i = 0; i < levelLayer.size(); i += 4)
            for (size_t k = 0; k < 4; ++k)
                levelLayer[i + k] = levelLayer[i + 3] == 0 ? 0 : k == 3 ? levelLayer[i + k] : 255 - levelLayer[i + k];
        m_textures.photo = m_backend->textureFromPixels(photo.data(), 320, 240).value().id;
        m_textures.glass = m_backend->textureFromPixels(glass.data(), 320, 240).value().id;
        m_textures.layer = m_backend->textureFromPixels(layer.data(), 320, 240).value().id;
        m_textures.label = m_backend->textureFromPixels(label.data(), 120, 40).value().id;
        m_textures.levelPhoto = m_backend->textureFromPixels(levelPhoto.data(), 1300, 912).value().id;
        m_textures.levelLayer = m_backend->textureFromPixels(levelLayer.data(), 1300, 912).value().id;
        m_dir = test::makeTempDir("occlusion");
    }
    void TearDown() override
    {
        m_backend.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // The frame as ARGB pixels, read back through the screenshot path.
    std::vector<std::uint32_t> frame(const std::vector<DrawCommand>& commands, const char* file)
    {
        m_backend->drawFrame(commands, Color::rgb8(90, 30, 120));
        std::filesystem::path path = m_dir / file;
        if (Status saved = m_backend->saveScreenshot(path); !saved) {
            ADD_FAILURE() << saved.error();
            return {};
        }
        auto decoded = PictureDecoder::decodeFile(path);
        if (!decoded) {
            ADD_FAILURE() << decoded.error();
            return {};
        }
        EXPECT_EQ(decoded.value().width, m_backend->outputWidth());
        return decoded.value().pixels;
    }

    std::unique_ptr<RenderBackend> m_backend;
    SdlRenderBackend* m_sdl = nullptr;
    Textures m_textures;
    std::filesystem::path m_dir;
};

TEST_P(Occlusion, FrameWithShortcutsMatchesThePlainDrawPixelForPixel)
{
    const int width = m_backend->outputWidth();
    for (const SceneCase& scene : sceneCases()) {
        SCOPED_TRACE(scene.name);
        std::vector<DrawCommand> commands;
        scene.build(commands, m_textures);

        m_sdl->setOcclusion(SdlRenderBackend::Occlusion::Cull);
        m_sdl->setStretching(SdlRenderBackend::Stretching::Shared);
        auto culled = frame(commands, "culled.png");
        SdlRenderBackend::FrameStats stats = m_sdl->lastFrameStats();
        m_sdl->setOcclusion(SdlRenderBackend::Occlusion::DrawAll);
        m_sdl->setStretching(SdlRenderBackend::Stretching::Direct);
        auto plain = frame(commands, "plain.png");
        const SdlRenderBackend::FrameStats& plainStats = m_sdl->lastFrameStats();
        EXPECT_EQ(plainStats.skipped + plainStats.splitFills + plainStats.stretches + plainStats.sharedStretches, 0);

        EXPECT_EQ(stats.skipped, scene.skipped);
        EXPECT_EQ(stats.splitFills > 0, scene.cutsFills) << stats.splitFills << " fill cuts";
        EXPECT_EQ(stats.stretches, scene.stretches);
        EXPECT_EQ(stats.sharedStretches, scene.sharedStretches);
        ASSERT_EQ(culled.size(), plain.size());
        ASSERT_FALSE(culled.empty());
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < culled.size(); ++i)
            if (culled[i] != plain[i] && differing++ == 0)
                first = i;
        EXPECT_EQ(differing, 0u) << "first at (" << first % static_cast<size_t>(width) << ", "
                                 << first / static_cast<size_t>(width) << "): culled " << std::hex << culled[first]
                                 << ", plain " << plain[first];
    }
}

// The splash prepares the game screen's picture rect: the first frame that stretches the picture and
// its layer there makes no scratch of its own, nor does a smaller stretch after it; a larger one does.
// Every frame still matches the plain draw.
TEST_P(Occlusion, PreparedPictureDrawLeavesTheFrameNoScratchToMake)
{
    const struct {
        const char* scene;
        int madeScratches;
    } steps[] = {{"GameScreen", 0}, {"HalfTransparentPictureOverPanel", 0}, {"FadedLayerOverEverything", 1}};
    m_sdl->preparePictureDraw({20, 190, 1040, 730}); // the GameScreen case's picture
    for (const auto& step : steps) {
        SCOPED_TRACE(step.scene);
        auto found = std::find_if(sceneCases().begin(), sceneCases().end(),
                                  [&](const SceneCase& c) { return std::string(c.name) == step.scene; });
        ASSERT_NE(found, sceneCases().end());
        std::vector<DrawCommand> commands;
        found->build(commands, m_textures);
        m_sdl->setOcclusion(SdlRenderBackend::Occlusion::Cull);
        m_sdl->setStretching(SdlRenderBackend::Stretching::Shared);
        auto shared = frame(commands, "shared.png");
        const SdlRenderBackend::FrameStats stats = m_sdl->lastFrameStats();
        EXPECT_EQ(stats.stretches, found->stretches);
        EXPECT_EQ(stats.madeScratches, step.madeScratches);
        m_sdl->setOcclusion(SdlRenderBackend::Occlusion::DrawAll);
        m_sdl->setStretching(SdlRenderBackend::Stretching::Direct);
        auto plain = frame(commands, "plain.png");
        ASSERT_FALSE(shared.empty());
        EXPECT_TRUE(shared == plain);
    }
}

// A stretch is kept for the frames after it while its texture and size stay the same: the game
// screen's next frames draw the picture and its layer from the scratches without stretching them
// again, whatever their tint. A picture loaded into the texture of a released one (a level after
// another: the spare is reused) is stretched anew, and so is a picture drawn at another size.
// Every frame still matches the plain draw.
TEST_P(Occlusion, KeptStretchesServeLaterFramesUntilThePictureChanges)
{
    std::vector<std::filesystem::path> files;
    for (bool second : {false, true}) {
        auto photo = rgbaPattern(320, 240, false);
        std::vector<std::uint32_t> argb(320 * 240);
        for (size_t i = 0; i < argb.size(); ++i)
            argb[i] = 0xFF000000u | std::uint32_t {photo[i * 4]} << (second ? 0 : 16) | std::uint32_t {photo[i * 4 + 1]} << 8 |
                      std::uint32_t {photo[i * 4 + 2]} << (second ? 16 : 0);
        files.push_back(m_dir / (second ? "second.png" : "first.png"));
        ASSERT_TRUE(PngWriter::writeRgb(files.back(), argb.data(), 320, 240, 320 * 4).ok());
    }
    auto loaded = m_backend->loadPicture(files[0], {});
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    Textures textures = m_textures;
    textures.photo = loaded.value().id;
    auto gameScreen = std::find_if(sceneCases().begin(), sceneCases().end(),
                                   [](const SceneCase& c) { return std::string(c.name) == "GameScreen"; });
    ASSERT_NE(gameScreen, sceneCases().end());

    enum class Change : std::uint8_t { None, Tint, NextPicture, Smaller };
    const struct {
        const char* name;
        Change change;
        int stretches, kept, shared;
    } steps[] = {
        {"first frame", Change::None, 2, 0, 1},
        {"same frame", Change::None, 0, 2, 1},
        {"tinted and faded", Change::Tint, 0, 2, 1},
        {"next picture in the same texture", Change::NextPicture, 1, 1, 1},
        {"same frame again", Change::None, 0, 2, 1},
        {"both drawn smaller", Change::Smaller, 2, 0, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.change == Change::NextPicture) {
            m_backend->releaseTexture(textures.photo);
            auto next = m_backend->loadPicture(files[1], {});
            ASSERT_TRUE(next.ok()) << next.error();
            textures.photo = next.value().id;
        }
        std::vector<DrawCommand> commands;
        gameScreen->build(commands, textures);
        for (DrawCommand& c : commands) {
            if (c.kind != DrawKind::Texture || c.texture == textures.label)
                continue;
            if (step.change == Change::Tint)
                c.color = c.texture == textures.layer ? Color {1.f, 0.5f, 0.8f, 0.6f} : Color {0.7f, 1.f, 1.f, 1.f};
            if (step.change == Change::Smaller) {
                c.transform = c.transform * Affine::scale({0.8f, 0.8f});
                c.clip.w *= 0.8f;
                c.clip.h *= 0.8f;
            }
        }
        m_sdl->setOcclusion(SdlRenderBackend::Occlusion::Cull);
        m_sdl->setStretching(SdlRenderBackend::Stretching::Shared);
        auto shared = frame(commands, "shared.png");
        const SdlRenderBackend::FrameStats stats = m_sdl->lastFrameStats();
        EXPECT_EQ(stats.stretches, step.stretches);
        EXPECT_EQ(stats.keptStretches, step.kept);
        EXPECT_EQ(stats.sharedStretches, step.shared);
        m_sdl->setOcclusion(SdlRenderBackend::Occlusion::DrawAll);
        m_sdl->setStretching(SdlRenderBackend::Stretching::Direct);
        auto plain = frame(commands, "plain.png");
        ASSERT_FALSE(shared.empty());
        EXPECT_TRUE(shared == plain);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, Occlusion, testing::ValuesIn(kWindows),
                         [](const testing::TestParamInfo<WindowCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace spotdiff
