// Generated levels: fair by the same checks as any level, exact in their layer,
// reproducible, and harder as the level numbers rise.
#include "FairnessChecker.h"
#include "ImageCodec.h"
#include "LevelGenerator.h"
#include "LevelPlan.h"
#include "SceneComposer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

namespace levelgen {
namespace {

// Generating takes a moment; each level is made once for the whole suite.
const Level& generated(int n)
{
    // References into a std::map stay valid when more levels are inserted, so a test may hold two
    // levels at once.
    static std::map<int, Level> cache;
    auto it = cache.find(n);
    if (it == cache.end()) {
        std::string error;
        auto level = LevelGenerator(GeneratorOptions {}).generate(n, &error);
        // The failure is recorded in the test that first asks for the level. An empty Level is
        // then cached, so later callers do not generate again and have to check for emptiness
        // themselves.
        if (!level)
            ADD_FAILURE() << error;
        it = cache.emplace(n, level ? std::move(*level) : Level {}).first;
    }
    return it->second;
}

TEST(LevelGenerator, LevelsPassTheFairnessCheckAfterTheirFilesAreDecodedAgain)
{
    for (int n : { 1, 11, 42, 100 }) {
        const Level& level = generated(n);
        ASSERT_FALSE(level.layerPng.empty()) << "level " << n;
        // Everything checked from here on comes from the encoded bytes and the JSON text, so
        // losses from encoding count against the level.
        auto picture = ImageCodec::decodeJpeg(level.pictureJpeg);
        auto layer = ImageCodec::decodePng(level.layerPng);
        auto positions = LevelPositions::fromJson(level.positions.toJson());
        // All three are dereferenced below, so a failed decode has to end the test here.
        ASSERT_TRUE(picture && layer && positions);
        EXPECT_EQ(picture->width(), 1300);
        EXPECT_EQ(picture->height(), 912);
        // The level is checked twice: against the default rules that hold for any level, and then
        // against the rules the generator sets itself.
        CheckReport floor = FairnessChecker(ContentArea {}, FairnessRules {}).check(*picture, *layer, *positions);
        EXPECT_TRUE(floor.ok()) << "level " << n << ": " << (floor.ok() ? "" : floor.failures.front());
        LevelGenerator g(GeneratorOptions {});
        CheckReport strict = FairnessChecker(ContentArea {}, g.rules()).check(*picture, *layer, *positions);
        EXPECT_TRUE(strict.ok()) << "level " << n << ": " << (strict.ok() ? "" : strict.failures.front());
        // The generator's own list of differences must match the markers one for one in number.
        EXPECT_EQ(level.differences.size(), level.positions.levelsData.size());
    }
}

TEST(LevelGenerator, TheSecondPictureIsTheChangedSceneWithNoTraceOfWhatChanged)
{
    for (int n : { 1, 42 }) {
        // Adds the level number to each failure in this pass of the loop, including those from the
        // pixel loops.
        SCOPED_TRACE("level " + std::to_string(n));
        const Level& level = generated(n);
        // A level that could not be generated comes back from generated() empty; without this stop
        // the loops would have no pixels to compare.
        ASSERT_FALSE(level.layer.empty());
        const int w = level.layer.width(), h = level.layer.height();
        // The changed scene as the picture's own JPEG encoding shows it.
        auto sceneEncoded = ImageCodec::decodeJpeg(ImageCodec::encodeJpeg(level.changed, GeneratorOptions {}.jpegQuality));
        ASSERT_TRUE(sceneEncoded);
        auto layer = ImageCodec::decodePng(level.layerPng);
        ASSERT_TRUE(layer);
        // PNG is lossless, so the decoded layer must equal the one in memory exactly.
        EXPECT_EQ(*layer, level.layer);
        // Every changed pixel is in the layer, opaque; and drawn over the decoded picture the
        // layer gives exactly that encoded changed scene, every pixel of it: no seam, no rim.
        const Image second = level.picture.composite(*layer);
        int changedPixels = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* l = layer->pixel(x, y);
                ASSERT_TRUE(l[3] == 0 || l[3] == 255) << "half-transparent layer pixel at " << x << "," << y;
                // Compares the three colour bytes and leaves alpha out.
                ASSERT_EQ(std::memcmp(second.pixel(x, y), sceneEncoded->pixel(x, y), 3), 0) << x << "," << y;
                // A pixel the change did not touch may be covered by the layer or not, since the
                // comparison above already holds for it. Changed pixels must be covered.
                if (std::memcmp(level.original.pixel(x, y), level.changed.pixel(x, y), 3) == 0)
                    continue;
                ++changedPixels;
                ASSERT_EQ(l[3], 255) << "changed pixel outside the layer at " << x << "," << y;
            }
        // Without a changed pixel the opacity check in the loop would never have run, and the test
        // would pass without testing it.
        EXPECT_GT(changedPixels, 0);
        auto failures = FairnessChecker::compareWithScene(second, level.changed, *sceneEncoded);
        // gtest evaluates the streamed message only when the check fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(failures.empty()) << failures.front();

        // A layer cut tight to the changed pixels (and transparent black elsewhere) is what
        // leaves the old object's outline: both checks see it in this real picture.
        Image tight(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (std::memcmp(level.original.pixel(x, y), level.changed.pixel(x, y), 3) != 0) {
                    // Copies the colours of the scene before encoding, and only where it changed;
                    // the alpha is set separately on the next line.
                    std::memcpy(tight.pixel(x, y), level.changed.pixel(x, y), 3);
                    tight.pixel(x, y)[3] = 255;
                }
        EXPECT_FALSE(FairnessChecker::compareWithScene(level.picture.composite(tight), level.changed, *sceneEncoded).empty());
        CheckReport r = FairnessChecker(ContentArea {}, FairnessRules {}).check(level.picture, tight, level.positions);
        EXPECT_GT(r.seamPixels, 0);
        EXPECT_GT(r.fringePixels, 0);
    }
}

TEST(LevelGenerator, TheSameSeedGivesTheSameBytesAndAnotherSeedAnotherLevel)
{
    GeneratorOptions a, b;
    b.seed = a.seed + 1;
    // Calls the generator directly instead of generated(), which would hand back the same cached
    // level and compare it with itself.
    auto first = LevelGenerator(a).generate(7);
    auto again = LevelGenerator(a).generate(7);
    auto other = LevelGenerator(b).generate(7);
    ASSERT_TRUE(first && again && other);
    // Compares the encoded bytes, so the encoders have to be repeatable as well as the generator.
    EXPECT_EQ(first->pictureJpeg, again->pictureJpeg);
    EXPECT_EQ(first->layerPng, again->layerPng);
    EXPECT_EQ(first->positions.toJson(), again->positions.toJson());
    EXPECT_NE(first->pictureJpeg, other->pictureJpeg);
    EXPECT_NE(first->positions.toJson(), other->positions.toJson());
}

TEST(LevelGenerator, RefusesALevelItCannotMakeFair)
{
    // Markers so big that five of them cannot lie apart on one picture.
    GeneratorOptions o;
    // Centres would have to be 480 units apart in an area of 1040 x 729.6. Level 3 needs five of
    // them, as do all of the first ten levels.
    o.area.markerSize = 480;
    std::string error;
    // Giving up must yield no level at all and a message, not a level with fewer differences.
    EXPECT_FALSE(LevelGenerator(o).generate(3, &error));
    EXPECT_NE(error.find("gave up"), std::string::npos) << error;
}

TEST(LevelGenerator, TheTutorialIsEasyWithItsFirstDifferenceWellInside)
{
    const Level& level = generated(1);
    ASSERT_EQ(level.positions.levelsData.size(), 5u);
    EXPECT_FALSE(level.positions.istimer);
    const ContentArea area;
    const auto& first = level.positions.levelsData.front();
    // Positions are measured from the middle of the content area, so the limits are 312 units to
    // either side and about 219 up or down.
    EXPECT_LE(std::abs(first.x), area.contentWidth * 0.3);
    EXPECT_LE(std::abs(first.y), area.contentHeight * 0.3);
    // 2500 pixels is the area of a 50 x 50 square.
    for (const auto& d : level.differences)
        EXPECT_GE(d.visiblePixels, 2500) << changeKindName(d.kind);
}

TEST(LevelPlan, DifficultyRisesOverTheLevelNumbers)
{
    int timed = 0;
    std::set<Theme> themes;
    for (int n = 1; n <= 100; ++n) {
        LevelPlan p = LevelPlan::forLevel(n);
        themes.insert(p.theme);
        // Level 1 has no predecessor to compare its theme with.
        if (n > 1) {
            EXPECT_NE(p.theme, LevelPlan::forLevel(n - 1).theme) << "levels " << n - 1 << " and " << n;
        }
        EXPECT_GE(p.differences, 5);
        EXPECT_LE(p.differences, 10);
        if (p.timed) {
            ++timed;
            EXPECT_GE(p.time, 60);
            EXPECT_LE(p.time, 180);
            // At 12 a difference the floor of 60 is enough for five differences, while ten need at
            // least 120.
            EXPECT_GE(p.time, 12 * p.differences) << "level " << n << " leaves too little time a difference";
        }
        if (n <= 10) {
            EXPECT_EQ(p.differences, 5) << n;
        }
    }
    EXPECT_GE(themes.size(), 10u);
    EXPECT_GE(timed, 15);
    EXPECT_LE(timed, 25);
    EXPECT_GE(LevelPlan::forLevel(100).differences, 8);
    // Level 2 is the starting point because level 1 is the tutorial.
    EXPECT_LT(LevelPlan::forLevel(100).minArea, LevelPlan::forLevel(2).minArea / 3);
    // The difficult levels come every 20 from 11. Each must have more differences than both
    // neighbours, while size and density are compared with the following level.
    for (int n : { 11, 31, 51, 71, 91 }) {
        LevelPlan hard = LevelPlan::forLevel(n), before = LevelPlan::forLevel(n - 1), after = LevelPlan::forLevel(n + 1);
        EXPECT_TRUE(hard.difficult);
        EXPECT_FALSE(hard.timed);
        EXPECT_GT(hard.differences, before.differences) << n;
        EXPECT_GT(hard.differences, after.differences) << n;
        EXPECT_LT(hard.minArea, after.minArea) << n;
        EXPECT_GT(hard.density, after.density) << n;
    }
    EXPECT_TRUE(LevelPlan::forLevel(1).tutorial);
    EXPECT_FALSE(LevelPlan::forLevel(1).timed);
}

TEST(LevelGenerator, TheDifficultLevelHasMoreAndSmallerDifferencesThanItsNeighbours)
{
    const Level& hard = generated(11);
    const Level& easy = generated(1);
    ASSERT_FALSE(hard.differences.empty());
    EXPECT_EQ(hard.positions.levelsData.size(), static_cast<std::size_t>(LevelPlan::forLevel(11).differences));
    // For an even count this takes the upper of the two middle values: index 5 of ten. An empty
    // list gives 0, so an empty easy level fails the comparison below instead of being indexed.
    auto median = [](const Level& l) {
        std::vector<int> v;
        for (const auto& d : l.differences)
            v.push_back(d.visiblePixels);
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    };
    EXPECT_LT(median(hard), median(easy));
}

TEST(SceneComposer, EveryThemeMakesAPictureOf25To80Objects)
{
    for (int t = 0; t < ThemeCount; ++t) {
        for (double density : { 0.9, 2.0 }) {
            // The seed differs from theme to theme but is fixed between runs, so a failure can be
            // repeated.
            Scene s = SceneComposer::compose(static_cast<Theme>(t), density, 99 + t);
            EXPECT_GE(s.props.size(), 25u) << themeName(s.theme) << " at " << density;
            EXPECT_LE(s.props.size(), 80u) << themeName(s.theme) << " at " << density;
            // A set keeps each kind once, so its size is the number of different kinds and not of
            // objects.
            std::set<PropKind> kinds;
            for (const Prop& p : s.props)
                kinds.insert(p.kind);
            EXPECT_GE(kinds.size(), 7u) << themeName(s.theme);
        }
    }
}

} // namespace
} // namespace levelgen
