// The 100 levels the build put into the game's resources: all there, all fair,
// their positions files in the game's exact format, the difficult ones harder.
#include "ContentArea.h"
#include "FairnessChecker.h"
#include "ImageCodec.h"
#include "LevelFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace levelgen {
namespace {

#ifdef SPOTDIFF_BUILTIN_LEVELS

TEST(BuiltInLevels, AllHundredArePresentFairAndInTheGamesFormat)
{
    const std::filesystem::path root = SPOTDIFF_BUILTIN_LEVELS;
    auto area = ContentArea::load(SPOTDIFF_CONTENT_AREA);
    ASSERT_TRUE(area);
    const FairnessChecker checker(*area, FairnessRules {});
    std::vector<std::size_t> counts(101, 0);
    int timed = 0;
    for (int n = 1; n <= 100; ++n) {
        LevelTriple t = LevelFiles::builtIn(root, n);
        std::string error;
        auto level = LevelFiles::load(t, &error);
        ASSERT_TRUE(level) << error;
        EXPECT_TRUE(level->problems.empty()) << "level " << n << ": " << level->problems.front();
        auto text = ImageCodec::readFile(t.positions);
        EXPECT_EQ(std::string(text->begin(), text->end()), level->positions.toJson()) << "level " << n;
        EXPECT_EQ(level->picture.width(), area->pictureWidth);
        EXPECT_EQ(level->picture.height(), area->pictureHeight);
        CheckReport r = checker.check(level->picture, level->layer, level->positions);
        EXPECT_TRUE(r.ok()) << "level " << n << ": " << (r.ok() ? "" : r.failures.front());
        counts[static_cast<std::size_t>(n)] = level->positions.levelsData.size();
        timed += level->positions.istimer;
    }
    for (int n : { 11, 31, 51, 71, 91 })
        EXPECT_GT(counts[static_cast<std::size_t>(n)], counts[static_cast<std::size_t>(n + 1)]) << "level " << n;
    EXPECT_EQ(counts[1], 5u);
    EXPECT_GE(counts[100], 8u);
    EXPECT_GE(timed, 15);
    EXPECT_LE(timed, 25);
}

#else

TEST(BuiltInLevels, AllHundredArePresentFairAndInTheGamesFormat)
{
    GTEST_SKIP() << "this build does not make the built-in levels (SPOTDIFF_LEVELS is off)";
}

#endif

} // namespace
} // namespace levelgen
