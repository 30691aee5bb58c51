// The colour difference the fairness checks stand on.
#include "ColorMetrics.h"

#include <gtest/gtest.h>

namespace levelgen {
namespace {

// Published CIEDE2000 test pairs (Sharma, Wu and Dalal, 2005), hue wrap-around included.
TEST(ColorMetrics, MatchesThePublishedCiede2000Pairs)
{
    const struct {
        Lab a, b;
        double expected;
    } pairs[] = {
        { { 50, 2.6772, -79.7751 }, { 50, 0, -82.7485 }, 2.0425 },
        { { 50, 3.1571, -77.2803 }, { 50, 0, -82.7485 }, 2.8615 },
        { { 50, 0, 0 }, { 50, -1, 2 }, 2.3669 },
        { { 50, 2.49, -0.001 }, { 50, -2.49, 0.0009 }, 7.1792 },
        { { 50, 2.5, 0 }, { 50, 0, -2.5 }, 4.3065 },
        { { 50, 2.5, 0 }, { 73, 25, -18 }, 27.1492 },
        { { 50, 2.5, 0 }, { 61, -5, 29 }, 22.8977 },
        { { 50, 2.5, 0 }, { 56, -27, -3 }, 31.9030 },
        { { 60.2574, -34.0099, 36.2677 }, { 60.4626, -34.1751, 39.4387 }, 1.2644 },
    };
    for (const auto& p : pairs) {
        EXPECT_NEAR(ColorMetrics::deltaE2000(p.a, p.b), p.expected, 1e-4);
        EXPECT_NEAR(ColorMetrics::deltaE2000(p.b, p.a), p.expected, 1e-4);
    }
}

TEST(ColorMetrics, ConvertsSrgbToLab)
{
    Lab red = ColorMetrics::toLab(255, 0, 0);
    EXPECT_NEAR(red.L, 53.24, 0.01);
    EXPECT_NEAR(red.a, 80.09, 0.01);
    EXPECT_NEAR(red.b, 67.20, 0.01);
    Lab white = ColorMetrics::toLab(255, 255, 255);
    EXPECT_NEAR(white.L, 100, 1e-3);
    EXPECT_NEAR(white.a, 0, 1e-3);
}

TEST(ColorMetrics, ColourBlindSimulationsLoseTheColoursTheyShould)
{
    const std::uint8_t red[] = { 210, 60, 50 }, green[] = { 90, 130, 40 }, blue[] = { 40, 90, 220 },
                       yellow[] = { 230, 200, 40 };
    auto dE = [](const std::uint8_t* p, const std::uint8_t* q, Vision v) { return ColorMetrics::deltaE(p, q, v); };
    // Red against green: plain for normal vision, far less so without red or green cones.
    EXPECT_GT(dE(red, green, Vision::Normal), 30);
    EXPECT_LT(dE(red, green, Vision::Deuteranopia), dE(red, green, Vision::Normal) / 2);
    EXPECT_LT(dE(red, green, Vision::Protanopia), dE(red, green, Vision::Normal) / 2);
    // Blue against yellow survives both, and greys are the same for everyone.
    EXPECT_GT(dE(blue, yellow, Vision::Deuteranopia), 30);
    EXPECT_GT(dE(blue, yellow, Vision::Protanopia), 30);
    const std::uint8_t grey[] = { 128, 128, 128 };
    for (Vision v : AllVisions) {
        Lab g = ColorMetrics::toLab(128, 128, 128, v);
        EXPECT_NEAR(g.a, 0, 0.5) << visionName(v);
        EXPECT_NEAR(g.b, 0, 0.5) << visionName(v);
        EXPECT_NEAR(dE(grey, grey, v), 0, 1e-9);
    }
}

} // namespace
} // namespace levelgen
