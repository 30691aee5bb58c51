// The region layer the generator writes for built-in levels: the boxes must hold every pixel that is
// not fully clear (clear ones with colour included), never overlap, and read back to the very layer.
#include "RegionLayer.h"

#include <gtest/gtest.h>

#include <functional>

namespace levelgen {
namespace {

// Fills a w by h rectangle with one alpha and a colour taken from the position, wrapping at 256:
// pixel (199, 99) gets red 1393 % 256 = 113 and green 495 % 256 = 239. Blue is a constant 90, so a
// pixel painted with alpha 0 still differs from an untouched one. Nothing is clipped, so the
// rectangle must lie inside the image.
void paint(Image& image, int x0, int y0, int w, int h, std::uint8_t alpha)
{
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 7);
            p[1] = static_cast<std::uint8_t>(y * 5);
            p[2] = 90;
            p[3] = alpha;
        }
}

TEST(RegionLayerFile, BoxesHoldEveryPixelThatIsNotClearAndReadBackToTheLayer)
{
    const struct {
        const char* name;
        std::function<void(Image&)> draw;
        std::size_t regions; // how many boxes the layer should take
    } cases[] = {
        { "empty", [](Image&) {}, 0 },
        { "one pixel in the far corner", [](Image& i) { paint(i, 199, 99, 1, 1, 255); }, 1 },
        { "a clear pixel that carries colour", [](Image& i) { paint(i, 0, 50, 1, 1, 0); }, 1 },
        { "a patch with a clear coloured rim",
            [](Image& i) {
                // The opaque 24 by 24 square sits 3 pixels inside the 30 by 30 one, which leaves a
                // clear coloured rim on all sides. A box drawn round the opaque part alone would
                // miss that rim.
                paint(i, 40, 20, 30, 30, 0);
                paint(i, 43, 23, 24, 24, 255);
            },
            1 },
        { "two patches far apart",
            [](Image& i) {
                paint(i, 5, 5, 10, 10, 255);
                paint(i, 150, 70, 20, 12, 128);
            },
            2 },
        { "two L-shaped patches whose boxes cross",
            [](Image& i) {
                // The first L spans x 100 to 159 and y 10 to 69, the second x 130 to 169 and y 0
                // to 43. They share no pixel, yet their boxes overlap, so one box has to take
                // both.
                paint(i, 100, 10, 60, 4, 255);
                paint(i, 100, 10, 4, 60, 255);
                paint(i, 130, 40, 40, 4, 255);
                paint(i, 166, 0, 4, 44, 255);
            },
            1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image layer(200, 100);
        c.draw(layer);
        const std::vector<RegionLayer::Region> regions = RegionLayer::regionsOf(layer);
        EXPECT_EQ(regions.size(), c.regions);
        for (std::size_t i = 0; i < regions.size(); ++i)
            for (std::size_t j = i + 1; j < regions.size(); ++j) {
                const auto &a = regions[i], &b = regions[j];
                // Boxes are half open, so two that merely touch pass: with a.x + a.w equal to b.x
                // the second comparison is already false.
                EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h) << i << " and " << j;
            }
        for (int y = 0; y < layer.height(); ++y)
            for (int x = 0; x < layer.width(); ++x) {
                const std::uint8_t* p = layer.pixel(x, y);
                // Only a pixel with all four bytes zero may lie outside the boxes; alpha 0 over
                // any colour still has to be held.
                if ((p[0] | p[1] | p[2] | p[3]) == 0)
                    continue;
                bool held = false;
                for (const auto& r : regions)
                    held = held || (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
                // A fatal check, since a missed patch would otherwise report each of its pixels.
                ASSERT_TRUE(held) << "pixel " << x << "," << y;
            }
        const std::vector<std::uint8_t> file = RegionLayer::encode(layer);
        ASSERT_TRUE(RegionLayer::isRegionLayer(file));
        std::string why;
        auto back = RegionLayer::decode(file, &why);
        ASSERT_TRUE(back) << why;
        EXPECT_TRUE(*back == layer);
    }
}

} // namespace
} // namespace levelgen
