// Our bilinear stretch must make exactly SDL_SoftStretchLinear's pixels: the software renderer
// draws a picture either way (through our stretch into a scratch, or SDL's own when it scales
// straight onto the frame), and both must look the same. Each case is stretched by SDL and by us,
// whole and in uneven bands of rows, dense and sparse, into outputs full of junk beforehand.
#include "platform/sdl/LinearStretch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace spotdiff {
namespace {

enum class Fill : std::uint8_t {
    Noise,  // every channel random
    Specks, // 0 but for a few pixels and patches, at the edges and corners too
    Tinted, // 0 but for patches whose alpha is 0 and colour is not: they are not clear
};

struct Case {
    const char* name;
    int textureWidth, textureHeight;
    SDL_Rect source; // inside the texture
    int width, height;
    Fill fill;
};

const Case kCases[] = {
    {"GamePictureShrunk", 1300, 912, {0, 0, 1300, 912}, 707, 496, Fill::Noise},
    {"GameLayerShrunk", 1300, 912, {0, 0, 1300, 912}, 707, 496, Fill::Specks},
    {"PictureGrown", 320, 240, {0, 0, 320, 240}, 1040, 730, Fill::Noise},
    {"LayerGrown", 320, 240, {0, 0, 320, 240}, 1040, 730, Fill::Specks},
    {"TintedClearGrown", 97, 61, {0, 0, 97, 61}, 301, 203, Fill::Tinted},
    {"OddShrunk", 7, 5, {0, 0, 7, 5}, 3, 2, Fill::Noise},
    {"OddGrown", 5, 3, {0, 0, 5, 3}, 17, 11, Fill::Noise},
    {"OneColumnWide", 1, 9, {0, 0, 1, 9}, 13, 20, Fill::Noise},
    {"OneRowHigh", 9, 1, {0, 0, 9, 1}, 20, 3, Fill::Noise},
    {"OnePixel", 1, 1, {0, 0, 1, 1}, 4, 5, Fill::Noise},
    {"TwoByTwoToLarge", 2, 2, {0, 0, 2, 2}, 301, 157, Fill::Noise},
    {"SubRectGrown", 200, 150, {13, 7, 101, 77}, 250, 190, Fill::Noise},
    {"SubRectLayerShrunk", 400, 300, {31, 17, 333, 250}, 150, 111, Fill::Specks},
    {"SubRectAtTheFarCorner", 64, 48, {40, 30, 24, 18}, 61, 47, Fill::Specks},
    {"StepsOverWholeBlocks", 1000, 40, {0, 0, 1000, 40}, 5, 3, Fill::Specks},
    {"WideAndFlat", 1300, 912, {0, 0, 1300, 912}, 1101, 5, Fill::Specks},
    {"NarrowAndTall", 1300, 912, {0, 0, 1300, 912}, 3, 800, Fill::Specks},
    {"SameSize", 50, 40, {0, 0, 50, 40}, 50, 40, Fill::Noise},
};

std::vector<std::uint32_t> texture(const Case& c)
{
    std::vector<std::uint32_t> px(static_cast<size_t>(c.textureWidth) * static_cast<size_t>(c.textureHeight), 0);
    std::uint32_t noise = 2463534242u;
    auto next = [&] {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        return noise;
    };
    auto at = [&](int x, int y) -> std::uint32_t& {
        return px[static_cast<size_t>(y) * static_cast<size_t>(c.textureWidth) + static_cast<size_t>(x)];
    };
    if (c.fill == Fill::Noise) {
        for (std::uint32_t& p : px)
            p = next();
        return px;
    }
    const SDL_Rect& s = c.source;
    // Corners and edges of the source rect, a pixel just outside it (must not leak in), a few
    // inside, and one patch of some size.
    const int xs[] = {s.x, s.x + s.w - 1, s.x + s.w / 3, s.x + s.w / 2};
    const int ys[] = {s.y, s.y + s.h - 1, s.y + s.h / 2, s.y + s.h / 4};
    for (int x : xs)
        for (int y : ys)
            at(x, y) = next() | 0x01000000u;
    if (s.x > 0)
        at(s.x - 1, s.y + s.h / 2) = 0xFFFFFFFFu;
    if (s.x + s.w < c.textureWidth)
        at(s.x + s.w, s.y) = 0xFFFFFFFFu;
    for (int y = s.y + s.h / 3; y < s.y + s.h / 3 + std::max(1, s.h / 10); ++y)
        for (int x = s.x + s.w * 2 / 3; x < s.x + s.w * 2 / 3 + std::max(1, s.w / 12); ++x)
            at(x, y) = next() | 0x80000000u;
    if (c.fill == Fill::Tinted)
        for (std::uint32_t& p : px)
            p &= 0x00FFFFFFu;
    return px;
}

std::vector<std::uint32_t> sdlStretch(std::vector<std::uint32_t>& pixels, const Case& c)
{
    std::vector<std::uint32_t> out(static_cast<size_t>(c.width) * static_cast<size_t>(c.height), 0);
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), c.textureWidth, c.textureHeight, 32,
                                                           c.textureWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(out.data(), c.width, c.height, 32, c.width * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
    EXPECT_TRUE(from && to) << SDL_GetError();
    if (from && to) {
        EXPECT_EQ(SDL_SoftStretchLinear(from, &c.source, to, nullptr), 0) << SDL_GetError();
    }
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    return out;
}

// The first pixel where two outputs differ, as text, or "" when they are the same.
std::string firstDifference(const std::vector<std::uint32_t>& ours, const std::vector<std::uint32_t>& sdl, int width)
{
    for (size_t i = 0; i < sdl.size(); ++i)
        if (ours[i] != sdl[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "at (%zu, %zu): ours %08x, SDL's %08x", i % static_cast<size_t>(width),
                          i / static_cast<size_t>(width), ours[i], sdl[i]);
            return text;
        }
    return "";
}

TEST(LinearStretch, MakesSdlsPixelsWholeAndInBandsDenseAndSparse)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> pixels = texture(c);
        const std::vector<std::uint32_t> sdl = sdlStretch(pixels, c);
        const std::uint32_t* source = pixels.data() + static_cast<size_t>(c.source.y) * static_cast<size_t>(c.textureWidth) +
                                      static_cast<size_t>(c.source.x);
        const LinearStretch stretch(c.source.w, c.source.h, c.width, c.height);
        // Whole, and in three bands of uneven size (an empty one where the output is one row high).
        const int a = c.height / 3, b = c.height - c.height / 5;
        const std::vector<std::pair<int, int>> whole {{0, c.height}}, bands {{0, a}, {a, b}, {b, c.height}};
        for (const auto* split : {&whole, &bands})
            for (bool sparse : {false, true}) {
                SCOPED_TRACE(std::string(split == &whole ? "whole" : "bands") + (sparse ? ", sparse" : ", dense"));
                std::vector<std::uint32_t> ours(sdl.size(), 0xDEADBEEFu);
                for (const auto& [from, to] : *split) {
                    if (sparse)
                        stretch.sparseRows(source, c.textureWidth * 4, ours.data(), c.width * 4, from, to);
                    else
                        stretch.rows(source, c.textureWidth * 4, ours.data(), c.width * 4, from, to);
                }
                EXPECT_EQ(firstDifference(ours, sdl, c.width), "");
            }
    }
}

// A clear picture with a few specks: what the sparse stretch says it computed is all that is not 0
// in SDL's output, and it is a small part of the output (the point of it).
TEST(LinearStretch, SparseRowsComputeLittleMoreThanTheSpecksReach)
{
    for (const Case& c : kCases) {
        if (c.fill != Fill::Specks || c.width * c.height < 10000)
            continue;
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> pixels = texture(c);
        const std::vector<std::uint32_t> sdl = sdlStretch(pixels, c);
        const std::uint32_t* source = pixels.data() + static_cast<size_t>(c.source.y) * static_cast<size_t>(c.textureWidth) +
                                      static_cast<size_t>(c.source.x);
        const LinearStretch stretch(c.source.w, c.source.h, c.width, c.height);
        std::vector<std::uint32_t> ours(sdl.size(), 0xDEADBEEFu);
        std::vector<LinearStretch::Span> computed;
        const int from = c.height / 4, to = c.height;
        stretch.sparseRows(source, c.textureWidth * 4, ours.data(), c.width * 4, from, to, &computed);
        ASSERT_EQ(computed.size(), static_cast<size_t>(to - from));
        long area = 0, notClear = 0;
        for (int y = from; y < to; ++y) {
            const LinearStretch::Span& span = computed[static_cast<size_t>(y - from)];
            ASSERT_LE(0, span.from);
            ASSERT_LE(span.from, span.to);
            ASSERT_LE(span.to, c.width);
            area += span.to - span.from;
            for (int x = 0; x < c.width; ++x) {
                const std::uint32_t p = sdl[static_cast<size_t>(y) * static_cast<size_t>(c.width) + static_cast<size_t>(x)];
                notClear += p != 0;
                if (x < span.from || x >= span.to) {
                    ASSERT_EQ(p, 0u) << "outside the computed span at (" << x << ", " << y << ")";
                }
            }
        }
        EXPECT_GT(notClear, 0);
        EXPECT_LT(area, static_cast<long>(c.width) * (to - from) / 4) << area << " pixels computed";
    }
}

} // namespace
} // namespace spotdiff
