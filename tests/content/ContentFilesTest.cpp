// The files the content tree is made of: levels that the game reads and the fairness check
// passes, the same bytes for the same name, postcards, and the remote configuration.
#include "ContentGenerator.h"
#include "DurableFile.h"
#include "ImageCodec.h"
#include "TempFolder.h"
#include "play/DownloadFile.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

namespace content {
namespace {

namespace fs = std::filesystem;
using contenttest::TempFolder;

Date ymd(int y, unsigned m, unsigned d)
{
    return Date { std::chrono::year { y }, std::chrono::month { m }, std::chrono::day { d } };
}

// Runs `spotdiff-levelgen check` on the three files, as a content author would.
int levelgenCheck(const fs::path& jpg, const fs::path& png, const fs::path& json, std::string& output)
{
    const fs::path log = jpg.parent_path() / "check.log";
    // The quotes keep a path with spaces in one piece for the shell. Both output streams go to the
    // log, so a failure message reaches the caller through output.
    const std::string command = std::string("'") + SPOTDIFF_LEVELGEN_BINARY + "' check --content-area '" + SPOTDIFF_CONTENT_AREA
        + "' '" + jpg.string() + "' '" + png.string() + "' '" + json.string() + "' > '" + log.string() + "' 2>&1";
    int status = std::system(command.c_str());
    const auto bytes = contenttest::readBytes(log);
    output.assign(bytes.begin(), bytes.end());
    // std::system gives a wait status, not the exit code itself. A tool that was ended by a signal
    // is reported as -1, which cannot be taken for the 0 of a pass.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every sample goes through two readers, the separate check program and the game's own parser,
// since a level could satisfy one and fail the other.
TEST(ContentFiles, SampledLevelsPassTheFairnessCheckAndReadInTheGame)
{
    TempFolder tmp;
    const ContentGenerator generator;
    const SeasonalEvent winter = SeasonalCalendar::currentOrNext(ymd(2026, 12, 10));
    // A day, an event's easiest and hardest level, and both ends of the downloadable chapters.
    const std::vector<LevelRecipe> samples { ContentTree::dailyChallenge(ymd(2027, 3, 7)), ContentTree::eventLevel(winter, 1, 1),
        ContentTree::eventLevel(winter, winter.chapters, 9), ContentTree::chapterLevel(101), ContentTree::chapterLevel(540) };
    int k = 0;
    for (const LevelRecipe& recipe : samples) {
        SCOPED_TRACE(recipe.name);
        std::string error;
        auto level = generator.makeLevel(recipe, &error);
        ASSERT_TRUE(level) << error;
        // Each sample has its own folder, so the fixed file names and check.log do not overwrite
        // those of the sample before.
        const fs::path dir = tmp / std::to_string(k++);
        fs::create_directories(dir);
        ASSERT_TRUE(writeDurably(dir / "level.jpg", level->picture));
        ASSERT_TRUE(writeDurably(dir / "level.png", level->differences));
        ASSERT_TRUE(writeDurably(dir / "level.json", level->file(LevelFileRole::Positions)));
        std::string report;
        EXPECT_EQ(levelgenCheck(dir / "level.jpg", dir / "level.png", dir / "level.json", report), 0) << report;
        // The summary is checked besides the exit code to show that one level was really examined.
        EXPECT_NE(report.find("1 of 1 levels pass"), std::string::npos) << report;

        auto parsed = spotdiff::DownloadFile::parse(level->positions);
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        EXPECT_EQ(static_cast<int>(parsed.value().levelsData.size()), recipe.plan.differences);
        EXPECT_EQ(parsed.value().istimer, recipe.plan.timed);
        // Coordinates have a parser of their own, so a file that parses does not yet prove that
        // its positions can be read.
        for (const auto& d : parsed.value().levelsData) {
            EXPECT_TRUE(spotdiff::DownloadFile::parseCoordinate(d.x).ok()) << d.x;
            EXPECT_TRUE(spotdiff::DownloadFile::parseCoordinate(d.y).ok()) << d.y;
        }
    }
}

// The two equal levels come from separate calls on one generator, so state carried over from the
// first call would show as a difference. The neighbouring day shows that the name does matter.
TEST(ContentFiles, ANameGivesTheSameBytesEveryTimeAndAnotherNameOthers)
{
    const ContentGenerator generator;
    auto a = generator.makeLevel(ContentTree::dailyChallenge(ymd(2027, 3, 7)));
    auto b = generator.makeLevel(ContentTree::dailyChallenge(ymd(2027, 3, 7)));
    auto other = generator.makeLevel(ContentTree::dailyChallenge(ymd(2027, 3, 8)));
    ASSERT_TRUE(a && b && other);
    EXPECT_EQ(a->picture, b->picture);
    EXPECT_EQ(a->differences, b->differences);
    EXPECT_EQ(a->positions, b->positions);
    EXPECT_NE(a->picture, other->picture);
    EXPECT_NE(a->positions, other->positions);
    // A timed day says so in its positions file, with its clock.
    for (int day = 0; day < 5; ++day) {
        const LevelRecipe recipe = ContentTree::dailyChallenge(ContentDate::addDays(ymd(2027, 3, 1), day));
        // Only timed days among the five from 1 March are made and checked; the others are passed
        // over.
        if (!recipe.plan.timed)
            continue;
        auto timed = generator.makeLevel(recipe);
        ASSERT_TRUE(timed);
        auto parsed = spotdiff::DownloadFile::parse(timed->positions);
        ASSERT_TRUE(parsed.ok());
        EXPECT_TRUE(parsed.value().istimer);
        EXPECT_GE(parsed.value().time, 60);
    }
}

TEST(ContentFiles, PostcardsAreJpegScenesOfTheirOwn)
{
    const ContentGenerator generator;
    const SeasonalEvent winter = SeasonalCalendar::currentOrNext(ymd(2026, 12, 10));
    const SeasonalEvent spring = SeasonalCalendar::currentOrNext(ymd(2027, 3, 20));
    const auto first = generator.makePostcard(ContentTree::postcard(winter, 1));
    const auto again = generator.makePostcard(ContentTree::postcard(winter, 1));
    const auto second = generator.makePostcard(ContentTree::postcard(winter, 2));
    // Card 1 again, but of another event: the number alone must not decide the picture.
    const auto springCard = generator.makePostcard(ContentTree::postcard(spring, 1));
    EXPECT_EQ(first, again);
    EXPECT_NE(first, second);
    EXPECT_NE(first, springCard);
    for (const auto* card : { &first, &second, &springCard }) {
        std::string why;
        auto image = levelgen::ImageCodec::decodeJpeg(*card, &why);
        ASSERT_TRUE(image) << why;
        // The size is compared with the generator's own area, so a change of the picture size
        // needs no change here.
        EXPECT_EQ(image->width(), generator.area().pictureWidth);
        EXPECT_EQ(image->height(), generator.area().pictureHeight);
    }
    // The path gives the same card as the recipe.
    ContentFile byPath = generator.make("Events/Chapter2/Postcard.jpg", ymd(2026, 12, 10));
    EXPECT_EQ(byPath.status, 200);
    // The December date selects the winter event and Chapter2 its second card, hence the
    // comparison with second.
    EXPECT_EQ(byPath.bytes, second);
}

TEST(ContentFiles, RemoteConfigurationHoldsEveryDefault)
{
    auto j = nlohmann::json::parse(ContentGenerator::remoteConfigJson());
    // These are the JSON member names and fallbacks of the tables in RemoteConfigs.cpp, written
    // out again. Nothing here compares the two lists, so a changed default has to be carried over
    // by hand.
    const std::map<std::string, nlohmann::json> expected {
        { "ShowAds", "True" }, { "ShowAppOpenAd", "True" }, { "ShowBanner", "True" }, { "ShowInterstital", "True" },
        { "ShowRewardedVideo", "True" }, { "ShowDailyPopupOnLaunch", "True" }, { "NumberOfLaunchForReview", 2 },
        { "NumberOfLevelComplete", 1 }, { "NumberOfLevelCompleteNextButton", 1 }, { "NumberOfLevelFail", 1 },
        { "NumberOfPause", 1 }, { "NumberOfPauseDailyChallenge", 1 }, { "NumberOfResume", 1 },
        { "NumberOfResumeDailyChallenge", 1 }, { "NumberOfLives", 3 }, { "isChristmas", "False" },
    };
    // Equal sizes, together with each expected name being found, leave no room for an extra
    // member.
    EXPECT_EQ(j.size(), expected.size());
    for (const auto& [name, value] : expected) {
        // Presence is checked first because operator[] on a non-const object would insert a null
        // for a missing name.
        ASSERT_TRUE(j.contains(name)) << name;
        EXPECT_EQ(j[name], value) << name;
        // Texts stay texts, numbers integers.
        EXPECT_EQ(j[name].is_string(), value.is_string()) << name;
        // The library's equality treats 1 and 1.0 as the same, but RemoteConfigs::parse refuses
        // 1.0, so the integer type is checked separately.
        EXPECT_EQ(j[name].is_number_integer(), value.is_number_integer()) << name;
    }
}

TEST(ContentFiles, TheGamesContentAreaIsTheOneLevelsAreMadeFor)
{
    // The tool and the built-in source make levels for the default area; the game lays its
    // pictures out by the shipped file. They must agree, or markers sit beside their differences.
    std::string why;
    auto shipped = levelgen::ContentArea::load(SPOTDIFF_CONTENT_AREA, &why);
    ASSERT_TRUE(shipped) << why;
    // A copy is taken because the generator is a temporary that is gone at the end of this
    // statement.
    const levelgen::ContentArea builtIn = ContentGenerator().area();
    EXPECT_EQ(shipped->contentWidth, builtIn.contentWidth);
    EXPECT_EQ(shipped->contentHeight, builtIn.contentHeight);
    EXPECT_EQ(shipped->markerSize, builtIn.markerSize);
    EXPECT_EQ(shipped->pictureWidth, builtIn.pictureWidth);
    EXPECT_EQ(shipped->pictureHeight, builtIn.pictureHeight);
}

// The name has the right form but its day does not exist, as February 2027 has 28 days. Such a
// name must give an answer with status 404 and no bytes, not a picture for some nearby date.
TEST(ContentFiles, AGeneratedFileOfANameThatIsNotInTheTreeIsNotFound)
{
    ContentFile f = ContentGenerator().make("DailyChallenges/Original/30_Feb_2027.jpg", ymd(2027, 3, 1));
    EXPECT_EQ(f.status, 404);
    EXPECT_TRUE(f.bytes.empty());
    EXPECT_NE(f.error.find("30_Feb_2027"), std::string::npos);
}

TEST(DurableFile, ReplacesWholeOrLeavesTheOldFileAndNoPartBehind)
{
    TempFolder tmp;
    const std::vector<std::uint8_t> first { 1, 2, 3 }, second { 4, 5 };
    ASSERT_TRUE(writeDurably(tmp / "f.bin", first));
    ASSERT_TRUE(writeDurably(tmp / "f.bin", second));
    // The second content is shorter on purpose: writing over the old file without cutting it would
    // leave 4, 5, 3.
    EXPECT_EQ(contenttest::readBytes(tmp / "f.bin"), second);
    std::string error;
    // The missing folder is not created, and the error must name the path so that the cause can be
    // found.
    EXPECT_FALSE(writeDurably(tmp / "missing" / "f.bin", first, &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    // A folder in the way of the rename: the old content is kept, the part file removed.
    fs::create_directories(tmp / "dir.bin" / "inside");
    // The destination is a folder that holds another folder, so a file cannot be renamed over it.
    // The failure comes at that last step, when a part file may already exist and has to be
    // cleaned up.
    EXPECT_FALSE(writeDurably(tmp / "dir.bin", first, &error));
    EXPECT_TRUE(fs::is_directory(tmp / "dir.bin"));
    // The count covers both failed writes, the one into the missing folder and the one onto
    // dir.bin; folders are not counted.
    EXPECT_EQ(contenttest::filesUnder(tmp.path()).size(), 1u) << "only f.bin: no .part left";
}

} // namespace
} // namespace content
