// The second picture as the renderer draws it on the game screen: the picture with the difference
// layer over it, each scaled on its own, must be the two composed and then scaled. A layer whose
// transparent pixels have another colour than the picture beneath shows a dark rim round each
// patch here and nowhere else.
#include "PlayFixture.h"

#include "platform/RenderBackend.h"
#include "platform/sdl/PictureDecoder.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cmath>

namespace spotdiff::test {
namespace {

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

Shot readPng(const std::filesystem::path& file)
{
    Shot s;
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return s;
    image.format = PNG_FORMAT_RGBA;
    s.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, s.rgba.data(), 0, nullptr))
        return {};
    s.width = static_cast<int>(image.width);
    s.height = static_cast<int>(image.height);
    return s;
}

// The picture with the layer drawn over it at full size (straight alpha), then scaled to w x h by
// the same linear stretch the renderer uses: the second picture as it should look at that size.
std::vector<std::uint32_t> composedThenScaled(const DecodedPicture& picture, const DecodedPicture& layer, int w, int h)
{
    std::vector<std::uint32_t> composed(picture.pixels.size());
    for (size_t i = 0; i < composed.size(); ++i) {
        const std::uint32_t p = picture.pixels[i], l = layer.pixels[i];
        const std::uint32_t a = l >> 24;
        std::uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const std::uint32_t c = ((l >> shift & 0xFF) * a + (p >> shift & 0xFF) * (255 - a) + 127) / 255;
            out |= c << shift;
        }
        composed[i] = out;
    }
    std::vector<std::uint32_t> scaled(static_cast<size_t>(w) * h);
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(composed.data(), picture.width, picture.height, 32,
                                                           picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(scaled.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(SDL_SoftStretchLinear(from, nullptr, to, nullptr), 0) << SDL_GetError();
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    return scaled;
}

TEST(SecondPicture, TheRendererDrawsThePictureAndItsLayerAsTheComposedSecondPicture)
{
    const std::filesystem::path level = Game::defaultResourceDir() / "Levels_Internal" / "2";
    if (!std::filesystem::exists(level / "Org.jpg"))
        GTEST_SKIP() << "the built-in levels are not generated in this build";
    GameHarness h(player());
    ASSERT_EQ(h.runScript("tap btnPlay\nwait 0.5\ntap btnLevel2\nwait 1\nexpect-shown GameplayPanel\n"), "");
    const std::filesystem::path file = h.dataDir() / "second.png";
    ASSERT_TRUE(h.engine().screenshot(file));
    const Shot shot = readPng(file);
    ASSERT_EQ(shot.width, 1080);
    ASSERT_EQ(shot.height, 1920);

    auto picture = PictureDecoder::decodeFile(level / "Org.jpg");
    auto layer = PictureDecoder::decodeFile(level / "Diff.layer");
    ASSERT_TRUE(picture.ok() && layer.ok());
    ASSERT_EQ(picture.value().pixels.size(), layer.value().pixels.size());

    // Where the second picture lies in the screenshot (canvas units are screenshot pixels, y up).
    const Rect bounds = gm().Picture2Content->worldBounds();
    const int w = static_cast<int>(std::lround(bounds.w)), hgt = static_cast<int>(std::lround(bounds.h));
    const int left = static_cast<int>(std::lround(bounds.x));
    const int top = static_cast<int>(std::lround(kCanvasHeight - (bounds.y + bounds.h)));
    const std::vector<std::uint32_t> expected = composedThenScaled(picture.value(), layer.value(), w, hgt);

    // The zoom badge sits over the picture's top-left corner; the edge rows may be cut by rounding.
    auto compared = [&](int x, int y) { return x >= 2 && y >= 2 && x < w - 2 && y < hgt - 2 && !(x < 200 && y < 90); };
    auto wrongPixels = [&](int dx, int dy, int& firstX, int& firstY) {
        int wrong = 0;
        for (int y = 0; y < hgt; ++y)
            for (int x = 0; x < w; ++x) {
                if (!compared(x, y))
                    continue;
                const unsigned char* s = shot.at(left + x + dx, top + y + dy);
                const std::uint32_t e = expected[static_cast<size_t>(y) * w + x];
                const int d = std::max({std::abs(s[0] - static_cast<int>(e >> 16 & 0xFF)),
                                        std::abs(s[1] - static_cast<int>(e >> 8 & 0xFF)),
                                        std::abs(s[2] - static_cast<int>(e & 0xFF))});
                if (d > 6 && wrong++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        return wrong;
    };
    // The draw's rounding may put the picture a pixel off the rounded bounds: take the best fit.
    int best = -1, firstX = 0, firstY = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int fx = 0, fy = 0;
            const int wrong = wrongPixels(dx, dy, fx, fy);
            if (best < 0 || wrong < best) {
                best = wrong;
                firstX = fx;
                firstY = fy;
            }
        }
    EXPECT_EQ(best, 0) << "pixels of the drawn second picture differ from the composed one, the first at drawn " << firstX
                       << "," << firstY << " (picture pixel about " << firstX * picture.value().width / w << ","
                       << firstY * picture.value().height / hgt << ")";
}

} // namespace
} // namespace spotdiff::test
