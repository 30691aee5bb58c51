// The 100 levels the build put into the game's resources: all there, all fair,
// their positions files in the game's exact format, the difficult ones harder.
#include "ContentArea.h"
#include "FairnessChecker.h"
#include "ImageCodec.h"
#include "LevelFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace levelgen {
namespace {

#ifdef SPOTDIFF_BUILTIN_LEVELS

// Restart markers in a JPEG's coded data (after its scan header): each is 0xFF and 0xD0..0xD7.
int restartMarkers(const std::vector<std::uint8_t>& jpeg)
{
    int markers = 0;
    bool inScan = false;
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] != 0xFF)
            continue;
        inScan = inScan || jpeg[i + 1] == 0xDA;
        markers += inScan && (jpeg[i + 1] & 0xF8) == 0xD0;
    }
    return markers;
}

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
        // A marker after every row of 8x8 blocks: the game decodes the picture in pieces side by side.
        EXPECT_EQ(restartMarkers(*ImageCodec::readFile(t.picture)), (area->pictureHeight + 7) / 8 - 1) << "level " << n;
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
