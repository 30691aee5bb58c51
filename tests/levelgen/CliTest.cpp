// The command line as content authors use it: make a level, check it, spoil it, check again.
#include "Cli.h"
#include "ImageCodec.h"
#include "LevelFiles.h"
#include "LevelPositions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>

#include <unistd.h>

namespace levelgen {
namespace {

namespace fs = std::filesystem;

// What one command returned and wrote to each stream, kept apart so a test can tell a report on
// `out` from a message on `err`. The member order matters, because `cli` fills it by position.
struct CliRun {
    int status;
    std::string out, err;
};

// Runs the tool inside the test process, with string streams in place of the console. `args` is
// taken by value so the program name can go in front; tests therefore start at the subcommand, and
// an empty list becomes a call with the program name alone.
CliRun cli(std::vector<std::string> args)
{
    args.insert(args.begin(), "spotdiff-levelgen");
    std::ostringstream out, err;
    int status = Cli::run(args, out, err);
    return { status, out.str(), err.str() };
}

class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side out of each other's folder.
        // Tests in one process share the path one after another, and an aborted run may have left
        // files there, hence the removal before creating.
        dir = fs::temp_directory_path() / ("levelgen-cli-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(CliTest, GeneratesLevelsInTheBuiltInLayoutThatPassCheck)
{
    CliRun g = cli({ "generate", "--jobs", "2", "--out", (dir / "Levels_Internal").string(), "2,12" });
    ASSERT_EQ(g.status, 0) << g.err;
    for (int n : { 2, 12 }) {
        fs::path level = dir / "Levels_Internal" / std::to_string(n);
        EXPECT_TRUE(fs::exists(level / "Org.jpg"));
        EXPECT_TRUE(fs::exists(level / "Diff.layer"));
        EXPECT_TRUE(fs::exists(level / (std::to_string(n) + ".json")));
        auto thumb = ImageCodec::decodeJpeg(*ImageCodec::readFile(level / "Thumb.jpg"));
        ASSERT_TRUE(thumb) << n;
        EXPECT_EQ(thumb->width(), 216); // what the level grid's button draws
        EXPECT_EQ(thumb->height(), 152);
    }
    // Given the parent folder rather than a level, `check` has to find both levels itself, which
    // the count "2 of 2" proves.
    CliRun c = cli({ "check", (dir / "Levels_Internal").string() });
    EXPECT_EQ(c.status, 0) << c.out << c.err;
    EXPECT_NE(c.out.find("2 of 2 levels pass"), std::string::npos) << c.out;
}

// Spoils only level 2's thumbnail, in four ways, and leaves level 12 alone, so each round must end
// with exactly "1 of 2 levels pass".
TEST_F(CliTest, CheckRefusesAThumbnailThatIsNotTheLevelsPictureAtTheGridsSize)
{
    ASSERT_EQ(cli({ "generate", "--out", dir.string(), "2,12" }).status, 0);
    const fs::path thumb = dir / "2" / "Thumb.jpg";
    const auto own = *ImageCodec::readFile(thumb);
    auto picture = ImageCodec::decodeJpeg(*ImageCodec::readFile(dir / "2" / "Org.jpg"));
    ASSERT_TRUE(picture);
    Image flipped = picture->averaged(216, 152);
    // Swaps row 0 with 151, row 1 with 150 and so on to row 75 with 76. Running over all 152 rows
    // would swap each pair twice and give back the upright picture.
    for (int y = 0; y < 76; ++y)
        for (int x = 0; x < 216; ++x)
            std::swap_ranges(flipped.pixel(x, y), flipped.pixel(x, y) + 4, flipped.pixel(x, 151 - y));
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* says;
    };
    // The first two have the right size but the wrong content, the third the right content at the
    // wrong size, and the last cannot be decoded, so there the message need only name the file.
    const Case cases[] = {
        { "another level's", *ImageCodec::readFile(dir / "12" / "Thumb.jpg"), "does not show the level's picture" },
        { "upside down", ImageCodec::encodeJpeg(flipped, 92), "does not show the level's picture" },
        { "half the size", ImageCodec::encodeJpeg(picture->averaged(108, 76), 92), "108 x 76 pixels" },
        { "not a picture", { 'n', 'o' }, "Thumb.jpg" },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ImageCodec::writeFile(thumb, c.bytes)) << c.name;
        CliRun r = cli({ "check", dir.string() });
        EXPECT_EQ(r.status, 1) << c.name << "\n" << r.out;
        EXPECT_NE(r.out.find("2: FAILED"), std::string::npos) << c.name << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.name << "\n" << r.out;
        EXPECT_NE(r.out.find("1 of 2 levels pass"), std::string::npos) << c.name << "\n" << r.out;
    }
    // Putting the original bytes back must make the check pass again, which shows the failures
    // came from the thumbnail alone.
    ASSERT_TRUE(ImageCodec::writeFile(thumb, own));
    EXPECT_EQ(cli({ "check", dir.string() }).status, 0);
}

TEST_F(CliTest, CheckFindsWhatWasSpoiledInAHandMadeTriple)
{
    const fs::path jpg = dir / "mine.jpg", png = dir / "mine.png", json = dir / "mine.json";
    CliRun g = cli({ "generate", "--files", jpg.string(), png.string(), json.string(), "--theme", "farm", "--timed", "yes",
        "--differences", "6", "30" });
    ASSERT_EQ(g.status, 0) << g.err;
    CliRun ok = cli({ "check", dir.string() });
    ASSERT_EQ(ok.status, 0) << ok.out;
    EXPECT_NE(ok.out.find("6 differences, timed"), std::string::npos) << ok.out;

    // A stray changed pixel in a corner of the layer.
    auto layer = ImageCodec::decodePng(*ImageCodec::readFile(png));
    ASSERT_TRUE(layer);
    // The change goes into a copy, so the untouched `layer` can be written back before the
    // positions are spoiled and the next failure has a single cause.
    Image spoiled = *layer;
    for (int y = 20; y < 24; ++y)
        for (int x = 20; x < 24; ++x) {
            std::uint8_t* p = spoiled.pixel(x, y);
            p[0] = 255;
            p[1] = p[2] = 0;
            p[3] = 255;
        }
    ASSERT_TRUE(ImageCodec::writeFile(png, ImageCodec::encodePng(spoiled)));
    CliRun stray = cli({ "check", jpg.string(), png.string(), json.string() });
    EXPECT_EQ(stray.status, 1);
    EXPECT_NE(stray.out.find("outside every difference's tap area"), std::string::npos) << stray.out;
    ASSERT_TRUE(ImageCodec::writeFile(png, ImageCodec::encodePng(*layer)));

    // A marker moved onto its neighbour, and one written as a number.
    auto text = ImageCodec::readFile(json);
    auto pos = LevelPositions::fromJson(std::string(text->begin(), text->end()));
    ASSERT_TRUE(pos && pos->levelsData.size() == 6);
    // Puts the second marker 20 units beside the first at the same height. The number of markers
    // stays 6, so the complaint has to be about their distance.
    pos->levelsData[1] = { pos->levelsData[0].x + 20, pos->levelsData[0].y };
    std::string moved = pos->toJson();
    ASSERT_TRUE(ImageCodec::writeFile(json, moved));
    CliRun close = cli({ "check", dir.string() });
    EXPECT_EQ(close.status, 1);
    EXPECT_NE(close.out.find("overlap"), std::string::npos) << close.out;

    std::string numeric = moved;
    // Turns the first x from a string into a number: `"x":"12"` loses its opening quote here and
    // becomes `"x":12"`, then the next line erases the first quote found after the colon, leaving
    // `"x":12`. The markers still overlap in this text, so the status alone would prove nothing
    // and the message is checked too.
    numeric.replace(numeric.find("\"x\":\""), 5, "\"x\":");
    numeric.erase(numeric.find('"', numeric.find("\"x\":") + 4), 1);
    ASSERT_TRUE(ImageCodec::writeFile(json, numeric));
    CliRun bad = cli({ "check", dir.string() });
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("must be a string"), std::string::npos) << bad.out;
}

TEST_F(CliTest, WritesAContactSheetOfTheLevels)
{
    ASSERT_EQ(cli({ "generate", "--out", dir.string(), "1-2" }).status, 0);
    const fs::path sheet = dir / "sheet.png";
    CliRun s = cli({ "sheet", "--columns", "2", "--width", "200", sheet.string(), dir.string() });
    ASSERT_EQ(s.status, 0) << s.err;
    auto img = ImageCodec::decodePng(*ImageCodec::readFile(sheet));
    ASSERT_TRUE(img);
    // Two columns times two times 200 pixels is 800, and the sheet must be wider than that.
    EXPECT_GT(img->width(), 2 * 2 * 200);
    // A well-formed command whose levels don't exist gives 1; status 2 is kept for usage errors.
    EXPECT_EQ(cli({ "sheet", sheet.string(), (dir / "nothing").string() }).status, 1);
}

TEST_F(CliTest, DrawsTheSecondPictureAtTheGamesSizeAndEnlargesAPartOfIt)
{
    ASSERT_EQ(cli({ "generate", "--out", dir.string(), "2" }).status, 0);
    const fs::path whole = dir / "second.png", part = dir / "part.png";
    ASSERT_EQ(cli({ "second", whole.string(), (dir / "2").string() }).status, 0);
    // The crop is x, y, width and height in picture pixels, which are drawn at 0.8 of their size:
    // 100, 200, 50, 40 becomes 80, 160, 40, 32, and zoom 3 makes that 120 by 96.
    CliRun r = cli({ "second", "--crop", "100", "200", "50", "40", "--zoom", "3", part.string(), (dir / "2").string() });
    ASSERT_EQ(r.status, 0) << r.err;
    auto drawn = ImageCodec::decodePng(*ImageCodec::readFile(whole));
    auto zoomed = ImageCodec::decodePng(*ImageCodec::readFile(part));
    ASSERT_TRUE(drawn && zoomed);
    EXPECT_EQ(drawn->width(), 1040); // the content area, in screenshot pixels
    EXPECT_EQ(drawn->height(), 730);
    ASSERT_EQ(zoomed->width(), 40 * 3); // picture pixels 100..150 are drawn pixels 80..120
    ASSERT_EQ(zoomed->height(), 32 * 3);
    // Enlarging must repeat pixels, not blend them: x of 0, 1 and 2 all divide to 0 and compare
    // with drawn column 80, and x of 119 with column 119. The size assertions above keep these
    // reads inside both images.
    for (int y = 0; y < zoomed->height(); ++y)
        for (int x = 0; x < zoomed->width(); ++x)
            ASSERT_EQ(std::memcmp(zoomed->pixel(x, y), drawn->pixel(80 + x / 3, 160 + y / 3), 4), 0) << x << "," << y;
    // The second picture, not the first: it differs from the picture drawn alone where a change is.
    auto picture = ImageCodec::decodeJpeg(*ImageCodec::readFile(dir / "2" / "Org.jpg"));
    ASSERT_TRUE(picture);
    EXPECT_NE(picture->scaled(1040, 730), *drawn);
    // A zoom of zero, a crop with two of its four numbers, and an output without a level are all
    // usage errors.
    for (std::vector<std::string> bad : { std::vector<std::string> { "second", "--zoom", "0", part.string(), (dir / "2").string() },
             { "second", "--crop", "1", "2", part.string(), (dir / "2").string() }, { "second", part.string() } })
        EXPECT_EQ(cli(bad).status, 2) << bad[1];
    EXPECT_EQ(cli({ "second", part.string(), (dir / "nothing").string() }).status, 1);
}

// Each command is malformed in its own way, such as an option without its value, or `--files`,
// which names one triple, combined with two levels.
TEST(Cli, RejectsMalformedCommandsWithAUsageError)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        { "paint" },
        { "generate" },
        { "generate", "1-x" },
        { "generate", "--seed", "ten", "1" },
        { "generate", "--theme", "mars", "1" },
        { "generate", "--jobs" },
        { "generate", "--files", "a.jpg", "b.png", "c.json", "1-2" },
        { "generate", "--bogus", "1" },
        { "check" },
        { "sheet", "only-one" },
    };
    for (const auto& c : cases) {
        CliRun r = cli(c);
        // `front()` on an empty vector is undefined, so the case without arguments gets its own
        // label.
        EXPECT_EQ(r.status, 2) << (c.empty() ? "(nothing)" : c.front() + " ...") << r.err;
    }
}

// Ranges include both ends and the result follows the order written. A list is refused as a whole
// if one part is bad: zero, a descending range, an open range or a trailing comma.
TEST(Cli, ReadsLevelLists)
{
    EXPECT_EQ(Cli::parseLevels("1-3,7,9-10"), (std::vector<int> { 1, 2, 3, 7, 9, 10 }));
    EXPECT_EQ(Cli::parseLevels("100"), (std::vector<int> { 100 }));
    for (const char* bad : { "", "0", "3-1", "1,", "a", "1-", "-4" })
        EXPECT_FALSE(Cli::parseLevels(bad)) << bad;
}

} // namespace
} // namespace levelgen
