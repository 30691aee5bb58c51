// The fairness checks a level must pass, on small hand-made levels: one fault each.
#include "FairnessChecker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace levelgen {
namespace {

// A colour without alpha. LevelFixture::fill takes the alpha separately, because a fully
// transparent pixel still carries a colour that matters once the layer is scaled.
struct Rgb8 {
    std::uint8_t r, g, b;
};

// A plain picture with an empty layer; differences are painted rectangles.
class LevelFixture {
public:
    ContentArea area; // the game's: 1040 x 729.6 units for a 1300 x 912 picture, markers 150 across
    Image picture { 1300, 912 };
    // Pixels no setup paints keep the state the Image constructor gives them. The "transparent
    // black around the patch" case below depends on that state.
    Image layer { 1300, 912 };
    LevelPositions positions;
    static constexpr Rgb8 Ground { 96, 150, 80 };

    LevelFixture() { fill(picture, 0, 0, 1300, 912, Ground); }

    // Overwrites colour and alpha instead of blending, so a later rectangle replaces an earlier
    // one and the order of calls matters. The rectangle is clipped to the image and may start at
    // negative coordinates.
    static void fill(Image& img, int x0, int y0, int w, int h, Rgb8 c, std::uint8_t alpha = 255)
    {
        // For difference(640, 10, 60, 20) the outermost rectangle starts at row -6 and is 32 high,
        // so rows 0 to 25 are painted.
        for (int y = std::max(0, y0); y < std::min(img.height(), y0 + h); ++y)
            for (int x = std::max(0, x0); x < std::min(img.width(), x0 + w); ++x) {
                std::uint8_t* p = img.pixel(x, y);
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = alpha;
            }
    }
    // A w x h change of colour c centred on picture pixel (cx, cy), with its marker there. Its
    // patch keeps a margin of the ground around it, and the transparent pixels around the
    // patch have the ground's colour, as a fair layer does.
    void difference(int cx, int cy, int w, int h, Rgb8 c = { 40, 90, 220 })
    {
        // The three rectangles go from largest to smallest because each overwrites the middle of
        // the one before. A 50 x 40 change at (300, 300) gives a transparent 62 x 52 from (269,
        // 274), an opaque 56 x 46 from (272, 277) and the colour from (275, 280).
        fill(layer, cx - w / 2 - 6, cy - h / 2 - 6, w + 12, h + 12, Ground, 0);
        fill(layer, cx - w / 2 - 3, cy - h / 2 - 3, w + 6, h + 6, Ground);
        fill(layer, cx - w / 2, cy - h / 2, w, h, c);
        mark(cx, cy);
    }
    // Adds a marker without painting anything, so a case can have a marker with no change under
    // it. Takes picture pixels and stores content units, which are 0.8 of a pixel here (1040 /
    // 1300).
    void mark(double px, double py)
    {
        auto p = area.toContent(px, py, picture.width(), picture.height());
        positions.levelsData.push_back({ static_cast<float>(p.x), static_cast<float>(p.y) });
    }
    // Builds a new checker on each call, so one fixture can be checked under several rule sets.
    // Without an argument the default rules apply.
    CheckReport check(FairnessRules rules = {}) const { return FairnessChecker(area, rules).check(picture, layer, positions); }
};

// Looks for a fragment of a message, so a case need not repeat the numbers in it. Other failures
// may be present too, and an empty list gives false.
bool mentions(const CheckReport& r, const std::string& text)
{
    for (const auto& f : r.failures)
        if (f.find(text) != std::string::npos)
            return true;
    return false;
}

// Puts each failure on its own line for the test output; a passing report gives an empty string.
std::string all(const CheckReport& r)
{
    std::string s;
    for (const auto& f : r.failures)
        s += "\n  " + f;
    return s;
}

TEST(FairnessChecker, PassesAFairLevelAndMeasuresEachDifference)
{
    LevelFixture f;
    f.difference(300, 300, 50, 40);
    f.difference(700, 500, 30, 30);
    f.difference(1000, 200, 60, 20);
    CheckReport r = f.check();
    EXPECT_TRUE(r.ok()) << all(r);
    ASSERT_EQ(r.differences.size(), 3u);
    // 50 x 40 = 2000: the opaque margin has the ground's colour and so is not counted. Results
    // follow the order of the markers.
    EXPECT_EQ(r.differences[0].changedPixels, 2000);
    // All 30 x 30 = 900 pixels must stay visible under whichever vision sees the fewest of them.
    EXPECT_EQ(r.differences[1].visibleUnderWorstVision(), 900);
    EXPECT_EQ(r.strayPixels, 0);
}

// Each case starts from one fair difference and breaks one rule.
TEST(FairnessChecker, RejectsEachKindOfUnfairDifference)
{
    // Two colours far apart for normal vision that a deuteranope cannot tell apart:
    // the ground colour and a colour from the same deuteranopic confusion line.
    const Rgb8 g = LevelFixture::Ground;
    std::optional<Rgb8> confusable;
    // Steps of 8 keep the search to at most 32 x 32 x 32 = 32768 colours, and the loops end at the
    // first match.
    for (int r = 0; r < 256 && !confusable; r += 8)
        for (int gg = 0; gg < 256 && !confusable; gg += 8)
            for (int b = 0; b < 256 && !confusable; b += 8) {
                const std::uint8_t a[] = { g.r, g.g, g.b }, c[] = { std::uint8_t(r), std::uint8_t(gg), std::uint8_t(b) };
                if (ColorMetrics::deltaE(a, c, Vision::Normal) > 20 && ColorMetrics::deltaE(a, c, Vision::Deuteranopia) < 4)
                    confusable = Rgb8 { c[0], c[1], c[2] };
            }
    // Must stop the test here, since one of the cases below dereferences the optional.
    ASSERT_TRUE(confusable) << "no deuteranopic confusion colour found for the fixture";

    // Each setup works on a new fixture, and expected is a fragment of the failure it must cause.
    // For the wide change, half of 260 is 130 pixels, while the tap circle's radius is 75 units /
    // 0.8 = 93.75 pixels.
    const struct {
        const char* name;
        std::function<void(LevelFixture&)> setup;
        const char* expected;
    } cases[] = {
        { "marker outside the picture",
            [](LevelFixture& f) {
                f.fill(f.layer, 1280, 400, 18, 40, { 40, 90, 220 });
                // Content coordinates have 0 in the middle, so 540 is past the right edge at 1040
                // / 2 = 520.
                f.positions.levelsData.push_back({ 540, 0 });
            },
            "lies outside the picture" },
        { "two markers overlapping",
            [](LevelFixture& f) {
                // The centres are 120 pixels apart, which is 96 units, less than the 150 a marker
                // measures across.
                f.difference(300, 300, 40, 40);
                f.difference(420, 300, 40, 40);
            },
            "overlap" },
        { "changed pixels nobody can tap",
            [](LevelFixture& f) {
                f.difference(300, 300, 40, 40);
                f.fill(f.layer, 900, 700, 6, 6, { 255, 255, 255 });
            },
            "outside every difference's tap area" },
        { "a change wider than its tap circle",
            [](LevelFixture& f) { f.difference(600, 400, 260, 30); }, "beyond its tap area" },
        { "a change too faint to see",
            [g](LevelFixture& f) {
                f.difference(600, 400, 50, 50, { std::uint8_t(g.r + 6), std::uint8_t(g.g + 4), g.b });
            },
            "too faint under normal vision" },
        { "a change too small to see", [](LevelFixture& f) { f.difference(600, 400, 10, 10); }, "too faint" },
        { "a change only colour-normal eyes see",
            [&confusable](LevelFixture& f) { f.difference(600, 400, 50, 50, *confusable); },
            "too faint under deuteranopia" },
        { "a change cut off by the edge", [](LevelFixture& f) { f.difference(640, 10, 60, 20); }, "touches the picture edge" },
        { "a marker with nothing under it",
            [](LevelFixture& f) {
                // This difference is fair, so the marker added next is what has nothing under it.
                f.difference(300, 300, 40, 40);
                f.mark(900, 600);
            },
            "changes nothing" },
        { "a timed level without time",
            [](LevelFixture& f) {
                f.difference(300, 300, 40, 40);
                f.positions.istimer = true;
            },
            "timed but its time" },
        { "no differences at all", [](LevelFixture&) {}, "no differences" },
    };
    for (const auto& c : cases) {
        LevelFixture f;
        c.setup(f);
        CheckReport r = f.check();
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_TRUE(mentions(r, c.expected)) << c.name << ": expected \"" << c.expected << "\", got" << all(r);
    }
}

TEST(FairnessChecker, RejectsALayerWhosePatchesShowInTheSecondPicture)
{
    const Rgb8 blue { 40, 90, 220 };
    const struct {
        const char* name;
        std::function<void(LevelFixture&)> setup;
        const char* expected;
    } cases[] = {
        { "a patch cut tight to its change",
            [&](LevelFixture& f) {
                // The opaque patch is exactly the 40 x 40 change, with no unchanged pixels around
                // it.
                f.fill(f.layer, 280, 280, 40, 40, blue);
                f.mark(300, 300);
            },
            "margin of the unchanged picture" },
        { "a margin thinner than the rule",
            [&](LevelFixture& f) {
                // Same nesting as in LevelFixture::difference, but the opaque margin is 1 pixel
                // (279 against 280) where the rule asks for 2.
                f.fill(f.layer, 274, 274, 52, 52, LevelFixture::Ground, 0);
                f.fill(f.layer, 279, 279, 42, 42, LevelFixture::Ground);
                f.fill(f.layer, 280, 280, 40, 40, blue);
                f.mark(300, 300);
            },
            "within 2 pixels of their patch's edge" },
        { "transparent black around the patch",
            [&](LevelFixture& f) {
                // The margin is 3 pixels wide as it should be, but no transparent ground colour is
                // laid around it. Scaling the layer to 1040 x 730 mixes the neighbouring pixels'
                // colour into the patch's rim.
                f.fill(f.layer, 277, 277, 46, 46, LevelFixture::Ground);
                f.fill(f.layer, 280, 280, 40, 40, blue);
                f.mark(300, 300);
            },
            "drawn at the game's size (1040x730)" },
        { "a margin of another colour than the picture",
            [&](LevelFixture& f) {
                // The ring and margin agree with each other but not with the ground (96, 150, 80),
                // so the margin itself alters the picture.
                f.fill(f.layer, 274, 274, 52, 52, { 90, 140, 75 }, 0);
                f.fill(f.layer, 277, 277, 46, 46, { 90, 140, 75 });
                f.fill(f.layer, 280, 280, 40, 40, blue);
                f.mark(300, 300);
            },
            "margin of the unchanged picture" },
    };
    for (const auto& c : cases) {
        LevelFixture f;
        c.setup(f);
        CheckReport r = f.check();
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_TRUE(mentions(r, c.expected)) << c.name << ": expected \"" << c.expected << "\", got" << all(r);
    }
    // The same change in a fair patch passes, and its margin does not count as changed.
    LevelFixture fair;
    fair.difference(300, 300, 40, 40, blue);
    CheckReport r = fair.check();
    EXPECT_TRUE(r.ok()) << all(r);
    ASSERT_EQ(r.differences.size(), 1u);
    // 40 x 40 = 1600; counting the margin would give 46 x 46 = 2116.
    EXPECT_EQ(r.differences[0].changedPixels, 1600);
    EXPECT_EQ(r.seamPixels, 0);
    EXPECT_EQ(r.fringePixels, 0);
}

TEST(FairnessChecker, ASecondPictureMustShowItsSceneToWithinTheEncoding)
{
    Image scene(64, 48), encoded(64, 48);
    LevelFixture::fill(scene, 0, 0, 64, 48, LevelFixture::Ground);
    LevelFixture::fill(encoded, 0, 0, 64, 48, { 100, 150, 80 }); // the encoding is 4 levels off in red
    // Starts equal to the encoded scene. Red is 100 against the scene's 96, which is accepted
    // because the encoding alone explains it.
    Image second = encoded;
    EXPECT_TRUE(FairnessChecker::compareWithScene(second, scene, encoded).empty());
    // A faint leftover of a removed object, more than the encoding changes there.
    LevelFixture::fill(second, 10, 10, 3, 1, { 70, 120, 70 });
    auto failures = FairnessChecker::compareWithScene(second, scene, encoded);
    // The three neighbouring pixels must come back as one failure with a count and the first
    // position, not as three.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("at 3 pixels (the first at picture 10, 10"), std::string::npos) << failures[0];
    // One row short: a size mismatch is reported as a failure.
    EXPECT_FALSE(FairnessChecker::compareWithScene(Image(64, 47), scene, encoded).empty());
}

TEST(FairnessChecker, RejectsPicturesTheGameWouldStretchOrMisalign)
{
    LevelFixture f;
    f.difference(300, 300, 40, 40);
    // Half the picture's size in both directions, so the proportions agree and the size is what
    // differs.
    Image smallLayer(650, 456);
    CheckReport r = FairnessChecker(f.area, {}).check(f.picture, smallLayer, f.positions);
    EXPECT_TRUE(mentions(r, "both must have one size")) << all(r);

    // Both images share one size here, so the proportions are what fails: 1:1 against the content
    // area's 1040 / 729.6, about 1.43.
    Image square(912, 912), squareLayer(912, 912);
    LevelFixture::fill(square, 0, 0, 912, 912, LevelFixture::Ground);
    LevelFixture::fill(squareLayer, 400, 400, 40, 40, { 40, 90, 220 });
    LevelPositions one;
    one.levelsData.push_back({ 0, 0 });
    r = FairnessChecker(f.area, {}).check(square, squareLayer, one);
    EXPECT_TRUE(mentions(r, "stretched")) << all(r);
}

TEST(FairnessChecker, StricterRulesRejectWhatTheFloorAccepts)
{
    LevelFixture f;
    // 150 pixels wide: inside the whole tap circle (94 pixels round), not inside 70 % of it.
    f.difference(600, 400, 150, 20);
    EXPECT_TRUE(f.check().ok()) << all(f.check());
    FairnessRules strict;
    // 70 % of 93.75 is about 66 pixels, while the ends of the change lie 75 from its centre.
    strict.tapRadiusFraction = 0.7;
    EXPECT_TRUE(mentions(f.check(strict), "beyond its tap area"));
}

} // namespace
} // namespace levelgen
