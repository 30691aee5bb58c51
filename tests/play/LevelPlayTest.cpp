// A level on the game screen: set-up, finds and completion, wrong taps, lives and the clock,
// hints, the tutorial, zoom and reset, driven through the real hit test.
#include "PlayFixture.h"

#include "core/ObjectOps.h"
#include "platform/AudioSource.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/RenderBackend.h"
#include "platform/Text.h"
#include "platform/ZoomView.h"
#include "play/Dragable.h"
#include "play/InternalLevels.h"
#include "play/SoundManager.h"
#include "services/AdsManager.h"

#include <fstream>
#include <functional>

namespace spotdiff::test {
namespace {

// Coordinates are strings in the record. The markers made from it are named x_y, here "-300_200"
// and "300_-200", and 90 seconds show as 01:30.
const char* kTimed90 = R"({"istimer":true,"time":90,"levelsData":[{"x":"-300","y":"200"},{"x":"300","y":"-200"}]})";
const Vec2 kEmptySpot {420, 250}; // on both pictures, away from every fixture marker

// A tap that misses: it counts once the double-tap window has passed without a second press.
void miss(GameHarness& h, GameObject* picture, Vec2 local)
{
    h.tapAt(onPicture(picture, local));
    // The wait also keeps a following tap on the same spot from pairing with this one into a
    // double tap.
    h.seconds(0.4f);
}

TEST(LevelSetUp, LaysFourMarkersPerDifferenceExactlyAtTheirPositions)
{
    GameHarness h;
    openRecord(h, kThree);
    // Three differences on two play pictures make 6; the other six of the twelve markers belong to
    // the completion pictures.
    EXPECT_EQ(tagged(h, "DiffButton").size(), 6u); // the completion pictures' markers are hidden
    for (GameObject* parent : {gm().Picture1Content, gm().Picture2Content, gm().LCPictureContent1, gm().LCPictureContent2}) {
        SCOPED_TRACE(parent->name());
        // A marker's name is its two coordinates joined by an underscore, with a fraction kept
        // where there is one: -152.5 and 230 give this name.
        auto markers = childrenNamed(parent, "-152.5_230");
        ASSERT_EQ(markers.size(), 1u);
        EXPECT_EQ(markers[0]->localPosition(), (Vec2 {-152.5f, 230}));
        EXPECT_EQ(markers[0]->localScale(), (Vec2 {1, 1}));
        bool completionPicture = parent == gm().LCPictureContent1 || parent == gm().LCPictureContent2;
        // Both sides are booleans: the marker must be fully visible on a completion picture and
        // must not be on a play picture.
        EXPECT_EQ(alpha(markers[0]) == 1, completionPicture);
        EXPECT_EQ(childrenNamed(parent, "300_-200").size(), 1u);
    }
    EXPECT_EQ(h.text("DiffCountText"), "0/3");
    EXPECT_EQ(gm().DiffIconParent->childCount(), 3u);
    EXPECT_EQ(activeChildren(gm().DiffIconParent, "Active"), 0);
    EXPECT_EQ(activeChildren(gm().HeartsParent, "Active"), 3);
    EXPECT_TRUE(h.isShown("GameplayPanel"));
    EXPECT_FALSE(h.isShown("MainMenu"));
    EXPECT_TRUE(h.isShown("Lives"));
    EXPECT_FALSE(h.isShown("Timer"));
}

TEST(LevelSetUp, CaptionAndNumberFollowTheLevelType)
{
    struct Case {
        const char* type;
        int number;
        const char* caption;
        int selected;
    };
    // The expected selectedlevel differs by type: Internal level 1 is held as 0, while 101 and 3
    // are held unchanged.
    for (const Case& c : {Case {"Internal", 1, "Level 1", 0}, Case {"Server", 101, "Level 101", 101},
                          Case {"DailyChallenge", 3, "Daily Challenge", 3}}) {
        SCOPED_TRACE(c.type);
        GameHarness h;
        openRecord(h, kThree, c.type, c.number);
        EXPECT_EQ(h.text("LevelNumberTextGP"), c.caption);
        EXPECT_EQ(gm().selectedlevel, c.selected);
    }
}

TEST(LevelSetUp, ANonNumberCoordinateRefusesTheSetUpBeforeAnyMarker)
{
    GameHarness h;
    // The reader refuses such a record; the set-up holds its own line for a record made otherwise.
    EXPECT_FALSE(DownloadFile::parse(R"({"levelsData":[{"x":"10","y":"20"},{"x":"ten","y":"20"}]})").ok());
    // The reset and the frame after it remove what was there before, so that the child counts
    // below speak of this set-up alone.
    gm().ResetGameplay();
    h.frames(1);
    // The bad coordinate sits between two good entries. A set-up that converted and placed one
    // entry at a time would already have left a marker for 10, 20 when it failed.
    DownloadFile::Instance->ServerData.levelsData = {{"10", "20"}, {"ten", "20"}, {"30", "40"}};
    gm().leveltype = "Internal";
    EXPECT_FALSE(gm().loadLevel(4));
    h.frames(1);
    for (GameObject* parent : {gm().Picture1Content, gm().Picture2Content, gm().LCPictureContent1, gm().LCPictureContent2})
        EXPECT_EQ(parent->childCount(), parent == gm().Picture2Content ? 1u : 0u); // (the difference layer)
    EXPECT_TRUE(tagged(h, "DiffButton").empty());
    EXPECT_FALSE(h.isShown("GameplayPanel"));
    EXPECT_EQ(gm().DiffCount, 0);
}

TEST(LevelSetUp, AFileLevelWithoutItsPositionsFileOpensWithNoDifferences)
{
    GameHarness h;
    gm().ResetGameplay();
    // The reset has emptied the record and this call succeeds without filling it, so the level
    // opens with 0 of 0 differences instead of being refused.
    ASSERT_TRUE(DownloadFile::Instance->readJson("101")); // no such file: nothing changes
    gm().leveltype = "Server";
    ASSERT_TRUE(gm().loadLevel(101));
    h.frames(1);
    EXPECT_EQ(h.text("DiffCountText"), "0/0");
    EXPECT_TRUE(tagged(h, "DiffButton").empty());
    EXPECT_EQ(gm().DiffIconParent->childCount(), 0u);
}

// The build's resources with level 2's files replaced: everything else is linked, not copied.
std::filesystem::path resourcesWithLevel2(const std::function<void(const std::filesystem::path&)>& spoil)
{
    namespace fs = std::filesystem;
    // Returns a new temporary directory, which the caller has to remove once no game reads from it
    // any more.
    const fs::path from = Game::defaultResourceDir();
    const fs::path to = makeTempDir("spotdiff-resources");
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.path().filename() != "Levels_Internal")
            fs::create_directory_symlink(fs::canonical(entry.path()), to / entry.path().filename());
    // This directory has to be a real one: were it a link, replacing level 2 inside it would
    // change the build's own resources.
    fs::create_directory(to / "Levels_Internal");
    // Canonical paths are absolute, so the links resolve from the temporary directory, wherever
    // the build's resources lie.
    for (const auto& entry : fs::directory_iterator(from / "Levels_Internal"))
        if (entry.path().filename() != "2")
            fs::create_directory_symlink(fs::canonical(entry.path()), to / "Levels_Internal" / entry.path().filename());
    // Level 2 is copied file by file, without subdirectories, so that spoil changes or deletes the
    // copies and leaves the originals alone.
    fs::copy(from / "Levels_Internal" / "2", to / "Levels_Internal" / "2");
    spoil(to / "Levels_Internal" / "2");
    return to;
}

// The stream is a temporary: it truncates the file on opening and is closed at the end of the
// statement, so the bytes are on file before anyone reads them.
void overwrite(const std::filesystem::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Binary mode keeps the bytes as they are, without newline translation. A file that cannot be
// opened reads as an empty string.
std::string readAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(LevelSetUp, APictureThatDoesNotDecodeIsRefusedLikeAMalformedPositionsFile)
{
    if (!std::filesystem::exists(Game::defaultResourceDir() / "Levels_Internal" / "2" / "Org.jpg"))
        GTEST_SKIP() << "the built-in levels are not generated in this build";
    // The cases damage one file at a time, either the picture or the difference layer, so a
    // refusal can be put down to that file.
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> spoil;
    } cases[] = {
        {"picture missing", [](const auto& dir) { std::filesystem::remove(dir / "Org.jpg"); }},
        {"picture not a picture", [](const auto& dir) { overwrite(dir / "Org.jpg", "this is no picture at all"); }},
        {"picture in another format", [](const auto& dir) { overwrite(dir / "Org.jpg", "GIF89a" + std::string(100, '\0')); }},
        {"layer cut inside its header", [](const auto& dir) { overwrite(dir / "Diff.layer", readAll(dir / "Diff.layer").substr(0, 20)); }},
        {"layer cut inside its pixels", [](const auto& dir) { overwrite(dir / "Diff.layer", readAll(dir / "Diff.layer").substr(0, 4000)); }},
        {"layer with one byte changed",
         [](const auto& dir) {
             std::string bytes = readAll(dir / "Diff.layer");
             // Flips a single bit in the middle of the file. The length stays the same, so this
             // damage cannot be noticed by size, unlike the two cut layers above.
             bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x10);
             overwrite(dir / "Diff.layer", bytes);
         }},
        {"layer missing", [](const auto& dir) { std::filesystem::remove(dir / "Diff.layer"); }},
        {"layer not a picture", [](const auto& dir) { overwrite(dir / "Diff.layer", std::string(64, 'x')); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path resources = resourcesWithLevel2(c.spoil);
        {
            // The inner block destroys the game before its resource directory is removed below.
            HarnessOptions o = player();
            o.resourceDir = resources;
            GameHarness h(o);
            // An empty result means that every step of the script went through. The level button
            // was therefore really tapped, and the refusal came after it.
            ASSERT_EQ(h.runScript("tap btnPlay\nwait 0.5\ntap btnLevel2\nwait 0.5\n"), "");
            EXPECT_FALSE(h.isShown("GameplayPanel"));
            EXPECT_TRUE(tagged(h, "DiffButton").empty());
            EXPECT_EQ(gm().DiffCount, 0);
        }
        std::filesystem::remove_all(resources);
    }
    // The same level with its files intact opens.
    const std::filesystem::path resources = resourcesWithLevel2([](const auto&) {});
    {
        HarnessOptions o = player();
        o.resourceDir = resources;
        GameHarness h(o);
        ASSERT_EQ(h.runScript("tap btnPlay\nwait 0.5\ntap btnLevel2\nwait 0.5\nexpect-shown GameplayPanel\n"), "");
        // Guards the cases above against passing for the wrong reason: with the same linked
        // directory and nothing spoiled, the level opens with its five differences.
        EXPECT_EQ(h.text("DiffCountText"), "0/5");
    }
    std::filesystem::remove_all(resources);
}

TEST(LevelSetUp, TimedLevelShowsTheClockAndHidesTheHearts)
{
    GameHarness h;
    openRecord(h, kTimed90, "Internal", 5, 0);
    EXPECT_EQ(h.text("RemainingTimeText"), "01:30");
    EXPECT_TRUE(h.isShown("Timer"));
    EXPECT_FALSE(h.isShown("Lives"));
}

TEST(Finding, PlayingEveryDifferenceCompletesTheLevelAfterADelay)
{
    // The starting stock makes the reward visible: 40 coins become 50, so completing this level
    // pays 10.
    GameHarness h(player({{"TotalCoins", 40}}));
    openRecord(h, kThree, "Internal", 23);
    ASSERT_TRUE(h.tap("-152.5_230"));
    EXPECT_EQ(h.text("DiffCountText"), "1/3");
    EXPECT_EQ(activeChildren(gm().DiffIconParent, "Active"), 1);
    for (GameObject* parent : {gm().Picture1Content, gm().Picture2Content})
        EXPECT_EQ(alpha(childrenNamed(parent, "-152.5_230")[0]), 1);
    // The same difference again, and its twin on the second picture, count nothing.
    h.seconds(0.4f); // (two quick taps on one spot are a double tap, which zooms)
    ASSERT_TRUE(h.tap("-152.5_230"));
    h.seconds(0.4f);
    h.tapAt(childrenNamed(gm().Picture2Content, "-152.5_230")[0]->worldBounds().center());
    EXPECT_EQ(h.text("DiffCountText"), "1/3");

    // The remaining two finds are made on different pictures, which shows that either copy counts
    // towards the same total.
    h.tapAt(childrenNamed(gm().Picture2Content, "300_-200")[0]->worldBounds().center());
    ASSERT_TRUE(h.tap("-350_-220"));
    EXPECT_EQ(h.text("DiffCountText"), "3/3");
    EXPECT_EQ(activeChildren(gm().DiffIconParent, "Active"), 3);
    int glowing = 0;
    for (GameObject* m : tagged(h, "DiffButton"))
        glowing += m->findChild("Glow")->activeSelf() ? 1 : 0;
    // Three differences with a marker on each play picture: both copies glow, not just the tapped
    // one.
    EXPECT_EQ(glowing, 6);
    EXPECT_FALSE(h.isShown("LevelCompletePanel"));
    // The two waits bracket the delay of 0.3 s: at about 0.25 s the panel is still hidden, at
    // about 0.35 s it is shown.
    h.seconds(0.25f);
    EXPECT_FALSE(h.isShown("LevelCompletePanel"));
    h.seconds(0.1f);
    EXPECT_TRUE(h.isShown("LevelCompletePanel"));
    EXPECT_EQ(h.prefs().getInt("LevelCompleted_23"), 5);
    // The level played was 23, so the next one becomes current.
    EXPECT_EQ(h.prefs().getInt("CurrentLevel"), 24);
    EXPECT_EQ(h.prefs().getInt("TotalCoins"), 50);
    EXPECT_EQ(gm().TopNotch->image()->color, gm().TopLevelFinishColor);
}

// A press and its release within one frame, as a fast finger on a slow frame gives them.
void quickTap(GameHarness& h, Vec2 at)
{
    // One event object serves for both halves, so the release carries the same pointer and
    // position as the press. Both are injected before a frame runs, so the game meets them
    // together.
    InputEvent e;
    e.pointer = 0;
    e.position = at;
    e.type = InputEvent::Type::PointerDown;
    h.engine().inject(e);
    e.type = InputEvent::Type::PointerUp;
    h.engine().inject(e);
    h.frames(1);
}

bool failureReported(GameHarness& h)
{
    // A search limited to position 0 is a prefix test: a line counts when it begins with "fail "
    // and not when the word stands further on.
    for (const std::string& line : h.analytics().lines())
        if (line.rfind("fail ", 0) == 0)
            return true;
    return false;
}

// The last find completes the level there and then: a miss still inside its double-tap window,
// and every tap after it, costs nothing, even the last life.
TEST(Finding, MissesAroundTheLastFindCannotFailTheCompletedLevel)
{
    GameHarness h;
    openRecord(h, kThree);
    // Wrong taps count only after the first second and a half of a level; waiting 1.6 s makes the
    // misses below cost lives.
    h.seconds(1.6f);
    miss(h, gm().Picture1Content, kEmptySpot);
    miss(h, gm().Picture1Content, {0, 0});
    // Despite its name the field counts lives lost: it starts at 0 and each miss adds one, so 2 of
    // 3 hearts are gone here.
    ASSERT_EQ(gm().RemainingLives, 2); // one life left
    ASSERT_TRUE(h.tap("-152.5_230"));
    h.seconds(0.4f);
    ASSERT_TRUE(h.tap("300_-200"));
    h.seconds(0.4f);
    // A bare tap, not miss(): its double-tap window has to be still open when the next line makes
    // the last find. Were it judged afterwards as a wrong tap, it would take the third life.
    h.tapAt(onPicture(gm().Picture1Content, {450, -300})); // waits out its window...
    quickTap(h, childrenNamed(gm().Picture1Content, "-350_-220")[0]->worldBounds().center()); // ...when this finds
    EXPECT_EQ(gm().FoundDiffCount, 3);
    h.seconds(0.1f);
    // About 0.1 s after the last find, so it falls inside the 0.3 s before the panel, when the
    // level is complete but still on screen.
    h.tapAt(onPicture(gm().Picture2Content, kEmptySpot)); // and a miss before the panel shows
    h.seconds(0.5f);
    EXPECT_TRUE(h.isShown("LevelCompletePanel"));
    EXPECT_FALSE(h.isShown("GameOverPanelLives"));
    // Still two lost: neither the pending miss nor the late one was charged.
    EXPECT_EQ(gm().RemainingLives, 2);
    EXPECT_EQ(tagged(h, "WrongImg").size(), 4u); // the crosses of the two misses before
    EXPECT_FALSE(failureReported(h)) << ::testing::PrintToString(h.analytics().lines());
    EXPECT_EQ(h.prefs().getInt("LevelCompleted_5"), 5);
}

// On a timed level the clock stops at the last find: it cannot run out in the delay before the
// completion panel.
TEST(Clock, StopsAtTheLastFindAndCannotRunOutBeforeThePanel)
{
    GameHarness h;
    openRecord(h, kTimed90);
    h.seconds(1.6f);
    ASSERT_TRUE(h.tap("-300_200"));
    // Set after the first find and just before the last, so the clock runs for little more than
    // the tap itself. If it went on running, it would reach zero at 0.2 s, ahead of the panel at
    // 0.3 s.
    gm()._timer = 0.2f; // would run out within the 0.3 s before the panel
    ASSERT_TRUE(h.tap("300_-200"));
    h.seconds(0.5f);
    EXPECT_TRUE(h.isShown("LevelCompletePanel"));
    EXPECT_FALSE(h.isShown("GameOverPanelTime"));
    // Some time may pass while the tap is made, hence a lower bound rather than exactly 0.2.
    EXPECT_GT(gm()._timer, 0.1f);
    EXPECT_FALSE(failureReported(h)) << ::testing::PrintToString(h.analytics().lines());
}

TEST(Finding, RightAndWrongTapsPlayTheirSounds)
{
    GameHarness h;
    openRecord(h, kThree);
    h.seconds(1.6f);
    SoundManager* s = gm().sounds();
    // Stops the test here if a source is absent, since the lines below read their clips through
    // these pointers.
    ASSERT_TRUE(s && s->Right && s->Wrong);
    h.tap("-152.5_230");
    miss(h, gm().Picture1Content, kEmptySpot);
    // Plays are counted by clip. If both sources shared one clip, each count would be 2 and would
    // not tell a right tap from a wrong one.
    ASSERT_NE(s->Right->clip, s->Wrong->clip);
    EXPECT_EQ(h.audio().effectPlays(s->Right->clip), 1);
    EXPECT_EQ(h.audio().effectPlays(s->Wrong->clip), 1);
}

TEST(Finding, FindsAndMissesTapLightlyACompletionHardAndNothingWithVibrationOff)
{
    using P = HapticPulse;
    struct Case {
        int vibration; // the stored setting: 0 on, 1 off
        std::vector<P> afterFindAndMiss;
        std::vector<P> afterCompletion;
    };
    // With vibration on, a find and a miss give a light tap each. Two more finds add two, and the
    // completion ends the list with the hard one: four light, one hard.
    const Case cases[] = {
        {0, {P::Light, P::Light}, {P::Light, P::Light, P::Light, P::Light, P::Hard}},
        {1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vibration);
        GameHarness h(player({{"Vibration", c.vibration}}));
        openRecord(h, kThree);
        h.seconds(1.6f);
        ASSERT_TRUE(h.tap("-152.5_230"));
        miss(h, gm().Picture1Content, kEmptySpot);
        EXPECT_EQ(h.haptics().pulses, c.afterFindAndMiss);
        ASSERT_TRUE(h.tap("300_-200"));
        // Waits out the double-tap window between finds, and after the last find the delay before
        // the panel.
        h.seconds(0.4f);
        ASSERT_TRUE(h.tap("-350_-220"));
        h.seconds(0.4f);
        ASSERT_TRUE(h.isShown("LevelCompletePanel"));
        EXPECT_EQ(h.haptics().pulses, c.afterCompletion);
    }
}

// However many lives the remote configuration gives, the hearts stay side by side within their
// own area, clear of the tip beside them, and the last one still empties first.
TEST(LevelSetUp, HeartsFitTheirAreaForAnyNumberOfLives)
{
    // Pairs of the configured lives and the hearts expected: values from 1 to 20 are taken as they
    // are, 1000 is capped at 20, and 0 falls back to 3.
    const std::pair<int, size_t> cases[] = {{1, 1}, {3, 3}, {4, 4}, {7, 7}, {12, 12}, {20, 20}, {1000, 20}, {0, 3}};
    bool odd = false;
    for (auto [lives, hearts] : cases) {
        SCOPED_TRACE(lives);
        odd = !odd; // (the input layer outlives a game: one spot twice in a row would read as a double tap)
        GameHarness h(player({{"Number_of_lives", lives}}));
        openRecord(h, kThree);
        const auto row = liveChildren(gm().HeartsParent);
        ASSERT_EQ(row.size(), hearts);
        // The number of lives played with is corrected too, so it agrees with the hearts drawn
        // even where the setting was out of range.
        EXPECT_EQ(gm().LivesCount, static_cast<int>(hearts));
        const Rect area = gm().Lives->worldBounds();
        const Rect tip = h.shown("PlayTip")->worldBounds();
        for (size_t i = 0; i < row.size(); ++i) {
            const Rect heart = row[i]->worldBounds();
            // Half a unit of tolerance here and below absorbs rounding in the layout.
            EXPECT_GE(heart.x, area.x - 0.5f) << i;
            EXPECT_LE(heart.x + heart.w, area.x + area.w + 0.5f) << i;
            EXPECT_TRUE(heart.intersect(tip).empty()) << i;
            // Keeps a crowded row visible: without a least width, twenty hearts could fit the area
            // by shrinking to nothing.
            EXPECT_GT(heart.w, 4.f) << i;
            if (i > 0) {
                // The right edge of the heart before may touch this one's left edge but not pass
                // it, so neighbours do not overlap.
                EXPECT_LE(row[i - 1]->worldBounds().x + row[i - 1]->worldBounds().w, heart.x + 0.5f) << i;
            }
        }
        h.seconds(1.6f);
        miss(h, gm().Picture1Content, odd ? kEmptySpot : Vec2 {0, 0});
        EXPECT_FALSE(row.back()->findChild("Active")->activeSelf());
        // With a single heart there is none before the last, and size() - 2 would wrap round to a
        // huge unsigned index.
        if (row.size() > 1) {
            EXPECT_TRUE(row[row.size() - 2]->findChild("Active")->activeSelf());
        }
    }
}

TEST(WrongTaps, TheLastLifeLostTapsHard)
{
    GameHarness h;
    openRecord(h, kThree);
    h.seconds(1.6f);
    for (Vec2 spot : {kEmptySpot, Vec2 {0, 0}})
        miss(h, gm().Picture1Content, spot);
    // Two of the three lives are gone and there has been no hard tap yet, so the one counted below
    // belongs to the loss of the last.
    EXPECT_EQ(h.haptics().count(HapticPulse::Hard), 0);
    miss(h, gm().Picture1Content, {-450, 0});
    ASSERT_TRUE(h.isShown("GameOverPanelLives"));
    EXPECT_EQ(h.haptics().count(HapticPulse::Hard), 1);
    // The last miss gives its own light tap as well as the hard one: three misses, three light.
    EXPECT_EQ(h.haptics().count(HapticPulse::Light), 3);
}

TEST(WrongTaps, CountOnlyAfterTheFirstSecondAndAHalf)
{
    GameHarness h;
    openRecord(h, kThree);
    // Made straight after opening and judged about 0.4 s later, so it still falls within the
    // opening second and a half and leaves no cross.
    miss(h, gm().Picture1Content, kEmptySpot);
    EXPECT_TRUE(tagged(h, "WrongImg").empty());
    ASSERT_TRUE(h.tap("-152.5_230")); // a find counts at once
    EXPECT_EQ(gm().FoundDiffCount, 1);
    h.seconds(1.5f);
    miss(h, gm().Picture1Content, kEmptySpot);
    // One counted miss draws a cross on each picture, hence 2; the early one would have made it 4.
    EXPECT_EQ(tagged(h, "WrongImg").size(), 2u);
}

TEST(WrongTaps, DrawCrossesOnBothPicturesAndEmptyTheHeartsFromTheLast)
{
    GameHarness h;
    openRecord(h, kThree);
    h.seconds(1.6f);
    miss(h, gm().Picture2Content, kEmptySpot);
    auto crosses = tagged(h, "WrongImg");
    ASSERT_EQ(crosses.size(), 2u);
    // Comparing parents instead of naming them keeps the test independent of the order in which
    // the crosses are found.
    EXPECT_NE(crosses[0]->parent(), crosses[1]->parent());
    // The tap was on the second picture, yet both crosses have the same local position: the miss
    // is carried over in picture coordinates.
    EXPECT_NEAR((crosses[0]->localPosition() - kEmptySpot).length(), 0, 0.5f);
    EXPECT_NEAR((crosses[1]->localPosition() - kEmptySpot).length(), 0, 0.5f);

    // Hearts are numbered from 0, so with three lives index 2 is the last one and the first to
    // empty.
    auto heartOn = [&](size_t i) { return gm().HeartsParent->child(i)->findChild("Active")->activeSelf(); };
    EXPECT_FALSE(heartOn(2));
    EXPECT_TRUE(heartOn(1));
    miss(h, gm().Picture1Content, {0, 0});
    EXPECT_FALSE(heartOn(1));
    EXPECT_FALSE(h.isShown("GameOverPanelLives"));
    miss(h, gm().Picture1Content, {-450, 0});
    EXPECT_FALSE(heartOn(0));
    EXPECT_TRUE(h.isShown("GameOverPanelLives"));

    // A second chance: one heart back, and the next wrong tap fails the level again.
    ASSERT_TRUE(h.tap("rewardExtraLive"));
    h.frames(2);
    EXPECT_FALSE(h.isShown("GameOverPanelLives"));
    EXPECT_TRUE(heartOn(0));
    // A single miss is enough now: one heart was given back, not the full row.
    miss(h, gm().Picture1Content, {450, -300});
    EXPECT_FALSE(heartOn(0));
    EXPECT_TRUE(h.isShown("GameOverPanelLives"));
    EXPECT_EQ(gm().FoundDiffCount, 0); // the level itself is kept for the second chance
}

TEST(WrongTaps, ADragOrADoubleTapIsNoWrongTap)
{
    GameHarness h;
    openRecord(h, kThree);
    h.seconds(1.6f);
    Vec2 from = onPicture(gm().Picture1Content, kEmptySpot);
    // Moves 40 units between press and release, which makes it a drag and not a tap although it
    // begins on an empty spot.
    h.drag(from, from + Vec2 {40, 0}, 0.2f);
    EXPECT_TRUE(tagged(h, "WrongImg").empty());
    EXPECT_EQ(gm().RemainingLives, 0);
    // Separates the drag from the taps that follow, so that just those two can pair.
    h.seconds(0.5f);
    h.tapAt(from);
    h.tapAt(from); // a double tap zooms: neither of its taps is a miss
    h.seconds(0.5f);
    EXPECT_TRUE(tagged(h, "WrongImg").empty());
    EXPECT_EQ(gm().RemainingLives, 0);
    miss(h, gm().Picture1Content, kEmptySpot); // a single tap after it is one
    EXPECT_EQ(gm().RemainingLives, 1);
}

TEST(Clock, CountsDownLosesThirtySecondsPerWrongTapAndFailsAtZero)
{
    GameHarness h;
    openRecord(h, kTimed90);
    h.seconds(1.6f);
    gm()._timer = 45;
    miss(h, gm().Picture1Content, kEmptySpot);
    // The miss takes 30 s from the 45. A frame later slightly less than 15 s are left, and the
    // display drops the fraction, giving 14.
    EXPECT_EQ(h.text("RemainingTimeText"), "00:14"); // 15 s less the frame of the release
    EXPECT_FALSE(h.isShown("GameOverPanelTime"));
    // Fewer than 15 s remain and the penalty is 30, so the clock would go below zero; it stops at
    // 00:00 and the level fails at once.
    miss(h, gm().Picture1Content, {0, 0});
    EXPECT_TRUE(h.isShown("GameOverPanelTime"));
    EXPECT_EQ(h.text("RemainingTimeText"), "00:00");
    EXPECT_EQ(tagged(h, "WrongImg").size(), 4u);

    ASSERT_TRUE(h.tap("rewardExtraTime"));
    h.frames(2);
    EXPECT_FALSE(h.isShown("GameOverPanelTime"));
    // The reward puts 60 s on the clock and it runs again straight away, so two frames later it
    // stands a little under 60.
    EXPECT_LT(gm()._timer, 60.f);
    EXPECT_GT(gm()._timer, 59.9f);
    h.seconds(1);
    // A second on from just under 60 is just under 59, and the display rounds down.
    EXPECT_EQ(h.text("RemainingTimeText"), "00:58");
}

TEST(Clock, StandsStillWhileAFullScreenAdIsOnScreen)
{
    GameHarness h;
    // The ad stays up until the test finishes it, so the length of the pause is in the test's
    // hands.
    h.ads().viewer = RecordingAdProvider::Viewer::Stay;
    openRecord(h, kTimed90);
    h.seconds(1);
    AdsManager::Instance->ShowInterstital();
    h.seconds(0.6f);
    ASSERT_TRUE(h.ads().showing(AdFormat::Interstitial));
    float before = gm()._timer;
    h.seconds(2);
    // Exact equality is meant: while the ad shows, not even one frame may be taken from the clock.
    EXPECT_EQ(gm()._timer, before);
    h.ads().finish(AdFormat::Interstitial, false);
    h.seconds(1);
    // Asks for 0.9 s out of the second that passed, leaving room for the frames in which the ad
    // closes.
    EXPECT_LT(gm()._timer, before - 0.9f) << "runs again once the ad has closed";
}

TEST(Clock, RunsOutOnItsOwnAndPausesUnderTheLeaveQuestion)
{
    GameHarness h;
    openRecord(h, kTimed90);
    h.seconds(1);
    // Slightly more than a second has gone from 90, so under 89 s are left and 88 are shown.
    EXPECT_EQ(h.text("RemainingTimeText"), "01:28");
    // The panel is switched on directly; its being active is enough to hold the clock, with no tap
    // on a button needed.
    gm().ExitLevelPanel->setActive(true);
    float before = gm()._timer;
    h.seconds(2);
    EXPECT_EQ(gm()._timer, before);
    gm().ExitLevelPanel->setActive(false);
    gm()._timer = 0.5f;
    h.seconds(0.6f);
    EXPECT_TRUE(h.isShown("GameOverPanelTime"));
    EXPECT_EQ(h.text("RemainingTimeText"), "00:00");
}

TEST(Clock, TimeWithFormat)
{
    // Seconds are cut, not rounded: 59.9 gives 59. Minutes are not carried into hours and may take
    // three digits: 6000 / 60 = 100.
    const std::pair<float, const char*> cases[] = {{90, "01:30"}, {59.9f, "00:59"}, {6000, "100:00"}, {0, "00:00"}, {60, "01:00"}};
    for (auto [t, text] : cases)
        EXPECT_EQ(GameManager::timeWithFormat(t), text) << t;
}

TEST(Hints, MarkAnUnfoundDifferenceOnBothPicturesAndSpendTheStock)
{
    GameHarness h(player({{"HintCounter", 1}}));
    openRecord(h, kThree);
    ASSERT_TRUE(h.tap("-152.5_230")); // found: the hint picks the next one
    gm().resetZoom();
    ASSERT_TRUE(h.tap("btnHint"));
    h.frames(3);
    auto marks = tagged(h, "HintAnim");
    ASSERT_EQ(marks.size(), 2u);
    // The first difference is found already, so the hint passes over it and takes the next in the
    // record, at 300, -200.
    EXPECT_EQ(marks[0]->localPosition(), (Vec2 {300, -200}));
    EXPECT_EQ(marks[1]->localPosition(), (Vec2 {300, -200}));
    EXPECT_NE(marks[0]->parent(), marks[1]->parent());
    EXPECT_TRUE(h.isShown("HintPanel"));
    Vec2 a = marks[0]->worldPosition(), b = marks[1]->worldPosition();
    EXPECT_NEAR(gm().HintPosObj->worldPosition().x, a.x, 0.01f);
    // The hint position lies at the x of the marks and halfway between them in height, that is,
    // between the two pictures.
    EXPECT_NEAR(gm().HintPosObj->worldPosition().y, (a.y + b.y) / 2, 0.01f);
    EXPECT_EQ(h.prefs().getInt("HintCounter"), 0);
    // An empty stock is shown by the ad icon in place of a 0.
    EXPECT_EQ(h.text("HintText"), "");
    EXPECT_TRUE(h.isShown("HintAdIcon"));

    // A wrong tap leaves the hint; the next find ends it.
    h.seconds(1.6f);
    miss(h, gm().Picture1Content, kEmptySpot);
    // Still the two marks of the one hint, one on each picture.
    EXPECT_EQ(tagged(h, "HintAnim").size(), 2u);
    ASSERT_TRUE(h.tap("300_-200"));
    h.frames(1);
    EXPECT_TRUE(tagged(h, "HintAnim").empty());
    EXPECT_FALSE(h.isShown("HintPanel"));

    // Out of hints: the video offer, and the video refills to exactly 3.
    ASSERT_TRUE(h.tap("btnHint"));
    EXPECT_TRUE(h.isShown("HintsRewardedPopup"));
    ASSERT_TRUE(h.tap("_____OnHintsRewardedAdShow"));
    h.frames(2);
    EXPECT_EQ(h.prefs().getInt("HintCounter"), 3);
    EXPECT_EQ(h.text("HintText"), "3");
    EXPECT_FALSE(h.isShown("HintAdIcon"));
}

TEST(Hints, OneAtATimeAndZoomedOutFirst)
{
    GameHarness h(player({{"HintCounter", 2}}));
    openRecord(h, kThree);
    auto* zoom = gm().Picture1->getComponent<ZoomView>();
    zoom->setCurrentZoom(2.5f);
    h.frames(1);
    ASSERT_TRUE(h.tap("btnHint"));
    // Checked before another frame is run: the pictures are back at zoom 1 by the time the tap
    // returns.
    EXPECT_EQ(gm().Picture1Content->localScale().x, 1);
    EXPECT_EQ(gm().Picture2Content->localScale().x, 1);
    h.frames(3);
    ASSERT_TRUE(h.tap("btnHint"));
    h.frames(3);
    EXPECT_EQ(tagged(h, "HintAnim").size(), 2u);
    // The second press, made while the first hint is still showing, neither adds marks nor spends
    // stock: 2 becomes 1, not 0.
    EXPECT_EQ(h.prefs().getInt("HintCounter"), 1);
}

TEST(Hints, NoUnfoundDifferenceCostsNothing)
{
    GameHarness h(player({{"HintCounter", 2}}));
    openRecord(h, R"({"levelsData":[{"x":"0","y":"0"}]})");
    gm().FoundDiffCount = 0;
    // Raising the alpha by hand makes each marker look found without recording a find, so the
    // level stays open and the hint button can be tapped with nothing left to show.
    for (GameObject* m : tagged(h, "DiffButton"))
        m->group()->alpha = 1;
    ASSERT_TRUE(h.tap("btnHint"));
    h.frames(3);
    EXPECT_TRUE(tagged(h, "HintAnim").empty());
    EXPECT_EQ(h.prefs().getInt("HintCounter"), 2);
}

TEST(Tutorial, HandsThenPinchHandsThenTheZoomStep)
{
    GameHarness h(player({{"HintCounter", 2}}));
    gm().isTutorial = true;
    // The tutorial state is set before the level opens, because the hands are already expected a
    // few frames after the opening; showing them uses the counter up.
    gm().handCounter = 1;
    openRecord(h, kThree, "Internal", 1);
    h.frames(3);
    // Pointing hands on both copies of the first difference only, and a free hint.
    auto hands = tagged(h, "HandAnim");
    ASSERT_EQ(hands.size(), 2u);
    EXPECT_EQ(hands[0]->localPosition(), (Vec2 {-152.5f, 230}));
    EXPECT_EQ(gm().handCounter, 0);
    EXPECT_EQ(tagged(h, "HintAnim").size(), 2u);
    // The marks are there but the stock is still 2, which is what makes this hint free.
    EXPECT_EQ(h.prefs().getInt("HintCounter"), 2);
    EXPECT_FALSE(h.isShown("HintCounterBG"));

    ASSERT_TRUE(h.tap("-152.5_230"));
    hands = tagged(h, "HandAnim");
    // The hands on the found difference have been replaced, not added to: two again, now under
    // another name.
    ASSERT_EQ(hands.size(), 2u);
    EXPECT_EQ(hands[0]->name(), "HandZoom");
    // Holds the marker the pinch step is about, here the second difference; it is checked before
    // its name is read.
    ASSERT_NE(gm().tmpButton1.get(), nullptr);
    EXPECT_EQ(gm().tmpButton1.get()->name(), "300_-200");
    // Their caption stays on the picture, though that difference lies near its bottom edge.
    for (GameObject* hand : hands) {
        Rect caption = hand->findChild("PinchLabel")->worldBounds();
        // The overlap of the caption with the picture equals the caption itself just when no part
        // of it sticks out.
        EXPECT_EQ(caption.intersect(hand->parent()->parent()->worldBounds()), caption);
    }

    // The player starts to zoom: the step takes over at zoom 3 and glides onto the difference.
    gm().Picture1->getComponent<ZoomView>()->setCurrentZoom(1.2f);
    h.seconds(1);
    EXPECT_TRUE(gm()._dragable->tut);
    EXPECT_EQ(h.text("ZoomText1"), "3x");
    EXPECT_EQ(gm().Picture1Content->localScale().x, 3);
    EXPECT_EQ(gm().Picture2Content->localScale().x, 3);
    EXPECT_EQ(gm().Picture1Content->localPosition(), gm().Picture2Content->localPosition());
    EXPECT_NE(gm().Picture1Content->findChild("Hand1"), nullptr);
    EXPECT_NE(gm().Picture2Content->findChild("Hand2"), nullptr);

    ASSERT_TRUE(h.tap("300_-200"));
    EXPECT_TRUE(tagged(h, "HandAnim").empty());
    // At zoom 3 the third difference lies 3 × 650 = 1950 units to the left of the second, so the
    // pictures are zoomed out before it is tapped.
    gm().resetZoom();
    ASSERT_TRUE(h.tap("-350_-220"));
    h.seconds(0.4f);
    EXPECT_TRUE(h.isShown("LevelCompletePanelDailyChallenge"));
    // A missing entry reads as 0; an ordinary completion would have stored 5 here.
    EXPECT_EQ(h.prefs().getInt("LevelCompleted_1"), 0); // the tutorial records nothing
}

TEST(Zoom, BothPicturesShowOneZoomAndOnePan)
{
    GameHarness h;
    openRecord(h, kThree);
    auto* zoom = gm().Picture1->getComponent<ZoomView>();
    // The zoom is set on the first picture alone; the second has to follow it.
    zoom->setCurrentZoom(2.4f);
    h.frames(1);
    EXPECT_EQ(h.text("ZoomText1"), "2x");
    EXPECT_EQ(h.text("ZoomText2"), "2x");
    // Dragging on the second picture pans both.
    Vec2 from = onPicture(gm().Picture2Content, {0, 0});
    h.drag(from, from + Vec2 {120, -60}, 0.3f);
    // Rules out an idle pass: two contents that had not moved at all would satisfy the equality
    // below as well.
    EXPECT_NE(gm().Picture1Content->localPosition(), (Vec2 {}));
    EXPECT_EQ(gm().Picture1Content->localPosition(), gm().Picture2Content->localPosition());
    EXPECT_EQ(gm().Picture2Content->localScale().x, gm().Picture1Content->localScale().x);

    // No frame runs between this call and the checks, so the zoom has to be back at 1 immediately,
    // without a glide.
    gm().resetZoomSnap();
    EXPECT_EQ(gm().Picture1Content->localScale().x, 1);
    EXPECT_EQ(gm().Picture2Content->localScale().x, 1);
}

TEST(Zoom, APinchOnEitherPictureZoomsBoth)
{
    GameHarness h;
    openRecord(h, kThree);
    Vec2 c = h.scene().find("Picture2")->worldBounds().center();
    // The script measures y from the opposite edge to world coordinates, so the centre's height is
    // subtracted from that of the canvas.
    std::string script = "pinch " + std::to_string(c.x) + " " + std::to_string(kCanvasHeight - c.y) + " 3 0.5\nwait 0.5\n";
    ASSERT_EQ(h.runScript(script), "");
    float z = gm().Picture1->getComponent<ZoomView>()->currentZoom();
    // The pinch asks for 3; the looser bound allows for how the gesture is sampled over its
    // frames.
    EXPECT_GT(z, 2.5f);
    EXPECT_EQ(gm().Picture2Content->localScale().x, gm().Picture1Content->localScale().x);
    EXPECT_EQ(gm().Picture1Content->localPosition(), gm().Picture2Content->localPosition());
}

TEST(Reset, LeavesNothingOfTheLevelBehind)
{
    GameHarness h;
    gm().isTutorial = true;
    // Tutorial mode brings hands and a hint, and the miss below adds crosses, so the tags checked
    // after the reset had something to leave behind.
    gm().handCounter = 1;
    openRecord(h, kTimed90);
    h.seconds(1.6f);
    miss(h, gm().Picture1Content, kEmptySpot);
    gm().ResetGameplay();
    // Destroyed objects stay until the end of their frame, so one frame has to pass before they
    // are counted.
    h.frames(1);
    for (const char* tag : {"DiffButton", "WrongImg", "HintAnim", "HandAnim"})
        EXPECT_TRUE(tagged(h, tag).empty()) << tag;
    EXPECT_EQ(gm().LCPictureContent1->childCount(), 0u);
    EXPECT_EQ(gm().DiffIconParent->childCount(), 0u);
    EXPECT_EQ(gm().HeartsParent->childCount(), 0u);
    EXPECT_EQ(gm().DiffCount + gm().FoundDiffCount + gm().RemainingLives, 0);
    EXPECT_EQ(gm()._timer, 0);
    EXPECT_FALSE(gm().startPlaying);
    const auto& record = DownloadFile::Instance->ServerData;
    // The shared record is emptied too; otherwise the next level could inherit this one's time
    // limit or positions.
    EXPECT_FALSE(record.istimer);
    EXPECT_TRUE(record.levelsData.empty());
    EXPECT_EQ(gm().Picture1->getComponent<ZoomView>()->currentZoom(), 1);
}

TEST(Script, ABuiltInLevelPlaysToTheEndByTappingItsMarkers)
{
    GameHarness h;
    auto* table = InternalLevels::Instance;
    if (!table || table->levels.empty() || table->levels[1].jsonFile.empty())
        GTEST_SKIP() << "the built-in levels are not generated in this build";
    // The table counts from 0, so entry 1 is the level behind btnLevel2.
    auto record = DownloadFile::parse(table->levels[1].jsonFile);
    ASSERT_TRUE(record.ok());
    std::string script = "tap btnPlay\nwait 0.5\ntap btnLevel2\nwait 0.5\nexpect-shown GameplayPanel\n";
    // Parsing and formatting each coordinate again gives the same spelling as the markers' names,
    // however the record wrote the number. The taps need no wait between them, since they land on
    // different spots.
    for (auto& d : record.value().levelsData)
        script += "tap " + DownloadFile::formatCoordinate(DownloadFile::parseCoordinate(d.x).value()) + "_" +
                  DownloadFile::formatCoordinate(DownloadFile::parseCoordinate(d.y).value()) + "\n";
    // The wait of 0.4 s outlasts the delay of 0.3 s between the last find and the panel.
    script += "wait 0.4\nexpect-shown LevelCompletePanel\nexpect-pref LevelCompleted_2 5\nexpect-pref CurrentLevel 3\n";
    EXPECT_EQ(h.runScript(script), "");
    std::string all = std::to_string(record.value().levelsData.size());
    EXPECT_EQ(h.text("DiffCountText"), all + "/" + all);
}

} // namespace
} // namespace spotdiff::test
