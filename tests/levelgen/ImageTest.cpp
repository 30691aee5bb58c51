// Reducing a picture to a thumbnail by area averaging.
#include "Image.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace levelgen {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

// Builds an image from pixels listed row by row from the top left. The list must hold at least
// width * height entries, as it is indexed unchecked.
Image picture(int width, int height, const std::vector<Rgba>& pixels)
{
    Image image(width, height);
    for (int i = 0; i < width * height; ++i)
        for (int k = 0; k < 4; ++k)
            image.data()[static_cast<std::size_t>(i) * 4 + k] = pixels[static_cast<std::size_t>(i)][k];
    return image;
}

// Copies the four channels so that one comparison covers colour and alpha together.
Rgba at(const Image& image, int x, int y)
{
    const std::uint8_t* p = image.pixel(x, y);
    return { p[0], p[1], p[2], p[3] };
}

TEST(ImageAveraged, EachPixelIsTheAverageOfTheAreaItCovers)
{
    const Rgba black { 0, 0, 0, 255 }, white { 255, 255, 255, 255 }, red { 200, 0, 0, 255 }, clear { 0, 255, 0, 0 };
    struct Case {
        const char* name;
        int width, height;
        std::vector<Rgba> pixels;
        int toWidth, toHeight;
        std::vector<Rgba> expected;
    };
    // In the seam case each output pixel covers 1.5 inputs: (0 x 1 + 255 x 0.5) / 1.5 = 85. Colour
    // is weighted by alpha, so red beside clear stays 200 while alpha becomes 255 / 2, rounded to
    // 128.
    const Case cases[] = {
        { "whole blocks, rows kept apart", 4, 2, { black, white, red, red, white, white, red, red }, 2, 2,
            { { 128, 128, 128, 255 }, red, white, red } },
        { "a third of a pixel's share at the seam", 3, 1, { black, white, black }, 2, 1,
            { { 85, 85, 85, 255 }, { 85, 85, 85, 255 } } },
        { "a transparent pixel adds no colour, only its transparency", 2, 1, { red, clear }, 1, 1,
            { { 200, 0, 0, 128 } } },
        { "all transparent", 2, 1, { clear, clear }, 1, 1, { { 0, 0, 0, 0 } } },
        { "the same size is the same picture", 2, 1, { red, white }, 2, 1, { red, white } },
    };
    for (const Case& c : cases) {
        Image out = picture(c.width, c.height, c.pixels).averaged(c.toWidth, c.toHeight);
        // The size is asserted first because the loops below read the output and the expected list
        // by the requested size.
        ASSERT_EQ(out.width(), c.toWidth) << c.name;
        ASSERT_EQ(out.height(), c.toHeight) << c.name;
        for (int y = 0; y < c.toHeight; ++y)
            for (int x = 0; x < c.toWidth; ++x)
                EXPECT_EQ(at(out, x, y), c.expected[static_cast<std::size_t>(y * c.toWidth + x)]) << c.name << " at " << x << "," << y;
    }
}

} // namespace
} // namespace levelgen
