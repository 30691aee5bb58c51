// Launch seeding, the level grid's marks and counters, locks, unlocking and the chapter header.
#include "ProgressFixture.h"

#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "platform/Scene.h"
#include "platform/ScrollArea.h"
#include "platform/sdl/PngWriter.h"
#include "play/DownloadFile.h"
#include "progress/GameManager.h"
#include "progress/ThumbnailLoader.h"
#include "services/AdsManager.h"
#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace spotdiff::test {
namespace {

TEST(Launch, FirstLaunchSeedsTheStore)
{
    GameHarness h;
    PreferenceStore& p = h.prefs();
    EXPECT_EQ(p.getInt("TotalCoins"), 50);
    EXPECT_EQ(p.getInt("HintCounter"), 3);
    EXPECT_EQ(p.getInt("CurrentLevel"), 1);
    EXPECT_EQ(p.getInt("FT"), 5);
    EXPECT_EQ(p.getInt("FTS"), 5);
    for (int n = 1; n <= 101; ++n) {
        bool difficult = n == 11 || n == 31 || n == 51 || n == 71 || n == 91;
        int expected = n <= 100 && !difficult ? 5 : 0;
        EXPECT_EQ(p.getInt("LevelLocked_" + std::to_string(n)), expected) << "level " << n;
    }
    for (const char* key : {"EventAdCounter", "RateCounter1", "RateCounter3", "RateCounter10", "RateCounterDC"}) {
        EXPECT_TRUE(p.hasKey(key)) << key;
        EXPECT_EQ(p.getInt(key), 0) << key;
    }
    EXPECT_EQ(h.text("CoinTextMain"), "50");
    EXPECT_EQ(h.text("VersionText"), std::string("Version ") + SPOTDIFF_VERSION);
    // Every commit is a synced write: the remote configuration's defaults, the first launch's seeding
    // and the splash's each go in one.
    EXPECT_LE(p.commits(), 3);
}

TEST(Launch, LaterLaunchResetsOnlyThePerLaunchCounters)
{
    HarnessOptions o;
    o.prefs = {{"FT", 5}, {"FTS", 5}, {"TotalCoins", 70}, {"HintCounter", 0}, {"Sound", 1},
               {"RateCounter1", 4}, {"RateCounter3", 3}, {"RateCounter10", 9}, {"RateCounterDC", 1},
               {"EventAdCounter", 2}, {"LevelCompleted_4", 5}, {"LevelLocked_7", 0}, {"CurrentLevel", 9}};
    GameHarness h(o);
    PreferenceStore& p = h.prefs();
    for (const char* key : {"EventAdCounter", "RateCounter1", "RateCounter3", "RateCounter10", "RateCounterDC"})
        EXPECT_EQ(p.getInt(key), 0) << key;
    EXPECT_EQ(p.getInt("TotalCoins"), 70);
    EXPECT_EQ(p.getInt("HintCounter"), 0);
    EXPECT_EQ(p.getInt("Sound"), 1);
    EXPECT_EQ(p.getInt("CurrentLevel"), 9);
    EXPECT_EQ(p.getInt("LevelCompleted_4"), 5);
    EXPECT_EQ(p.getInt("LevelLocked_7"), 5) << "the built-in unlocks are seeded again at every launch";
}

TEST(LevelGrid, MarksAndCountersFollowTheStore)
{
    HarnessOptions o;
    // 2 holds a value that is not the completion mark; 121 is completed but still locked.
    o.prefs = {{"LevelCompleted_3", 5}, {"LevelCompleted_2", 1}, {"LevelCompleted_121", 5}, {"LevelLocked_31", 5},
               {"LevelCompleted_31", 5}, {"LevelLocked_125", 1}};
    GameHarness h(o);
    ASSERT_TRUE(h.tap("btnPlay"));
    struct Case {
        int level;
        bool locked, video, completed, playNow;
    };
    const Case cases[] = {
        {1, false, false, false, true},  {2, false, false, false, true},   {3, false, false, true, false},
        {11, false, true, false, false}, {31, false, false, true, false},  {121, true, false, false, false},
        {125, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        EXPECT_EQ(markShown(h, c.level, "Locked"), c.locked);
        EXPECT_EQ(markShown(h, c.level, "dLevelUnlock"), c.video);
        EXPECT_EQ(markShown(h, c.level, "Completed"), c.completed);
        EXPECT_EQ(markShown(h, c.level, "PlayNow"), c.playNow);
    }
    auto counter = [&](int chapter) {
        GameObject* c = h.scene().findIncludingInactive("Chapter" + std::to_string(chapter));
        GameObject* t = c ? c->findDescendant("CategoryCompleteCounter") : nullptr;
        return t && t->text() ? t->text()->text() : std::string("?");
    };
    EXPECT_EQ(counter(1), "1/20");
    EXPECT_EQ(counter(2), "1/20");
    EXPECT_EQ(counter(7), "0/20");
    // Chapter 1's covers are off; a later chapter keeps them on unplayed levels, not on completed ones.
    auto cover = [&](int level) {
        GameObject* b = h.scene().findIncludingInactive("btnLevel" + std::to_string(level));
        return b->child(0)->child(1)->activeSelf();
    };
    EXPECT_FALSE(cover(1));
    EXPECT_TRUE(cover(22));
    EXPECT_FALSE(cover(31));
    // Chapters of file levels carry the download button; built-in ones do not.
    EXPECT_EQ(h.scene().findIncludingInactive("Chapter5")->findChild("btnDownloadCategory"), nullptr);
    EXPECT_NE(h.scene().findIncludingInactive("Chapter6")->findChild("btnDownloadCategory"), nullptr);
}

TEST(LevelGrid, DownloadedChapterStartsWithoutItsButton)
{
    HarnessOptions o;
    o.prefs = {{"CategoryUnlock_Chapter6", 5}, {"CategoryUnlock_Chapter7", 1}};
    GameHarness h(o);
    EXPECT_FALSE(h.scene().findIncludingInactive("Chapter6")->findChild("btnDownloadCategory")->activeSelf());
    EXPECT_TRUE(h.scene().findIncludingInactive("Chapter7")->findChild("btnDownloadCategory")->activeSelf());
}

TEST(Unlocking, DifficultLevelAsksForAVideoThenOpensUnlocked)
{
    LevelFixture levels({11});
    GameHarness h(levels.options());
    int videos = h.ads().shows(AdFormat::RewardedVideo);
    h.tap("btnPlay");
    ASSERT_TRUE(h.tap("btnLevel11"));
    EXPECT_EQ(h.ads().shows(AdFormat::RewardedVideo), videos + 1);
    EXPECT_EQ(GameManager::Instance->tmpLevelNum, 11);
    h.seconds(0.2f);
    EXPECT_EQ(h.prefs().getInt("LevelLocked_11"), 5);
    EXPECT_EQ(h.prefs().getInt("CurrentLevel"), 11);
    EXPECT_TRUE(h.isShown("GameplayPanel"));
    EXPECT_FALSE(markShown(h, 11, "dLevelUnlock"));
}

TEST(Unlocking, LockedLevelShowsABubbleThatTheNextPressRemoves)
{
    GameHarness h;
    h.tap("btnPlay");
    // 124 sits right of its chapter's centre, 121 left of it.
    struct Case {
        int level;
        const char* anchor;
        float side; // the bubble grows away from the anchor: left of it (-1) or right of it (+1)
    };
    for (Case c : {Case {124, "BubblePosLeft", -1}, Case {121, "BubblePosRight", 1}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        ASSERT_TRUE(h.tap("btnLevel" + std::to_string(c.level)));
        auto bubbles = h.scene().findAllWithTag("Bubble");
        ASSERT_EQ(bubbles.size(), 1u);
        GameObject* anchor = h.scene().findIncludingInactive("btnLevel" + std::to_string(c.level))->findChild(c.anchor);
        Vec2 at = anchor->worldPosition();
        Rect r = bubbles[0]->worldBounds();
        EXPECT_NEAR(c.side < 0 ? r.x + r.w : r.x, at.x, 2);
        EXPECT_FALSE(h.isShown("GameplayPanel"));
        h.tapAt({540, 1700}); // anywhere
        EXPECT_TRUE(h.scene().findAllWithTag("Bubble").empty());
    }
}

TEST(Unlocking, CoinsUnlockAt25AndRefuseAt24)
{
    for (int coins : {24, 25}) {
        SCOPED_TRACE(coins);
        HarnessOptions o;
        o.prefs = {{"FT", 5}, {"TotalCoins", coins}};
        GameHarness h(o);
        placeFileLevel(h, 122);
        h.tap("btnPlay");
        h.tap("btnLevel122");
        EXPECT_FALSE(h.isShown("UnlockLevelPanel"));
        h.tap("btnLevel122"); // the second tap, while its bubble is up, offers the unlock
        ASSERT_TRUE(h.isShown("UnlockLevelPanel"));
        EXPECT_EQ(GameManager::Instance->tmpLevelNum, 122);
        h.tap("btnUnlockLevelCoins");
        if (coins == 24) {
            EXPECT_TRUE(h.isShown("MessagePanel"));
            EXPECT_EQ(h.text("MessageText"), "Not enough coins!");
            EXPECT_EQ(h.prefs().getInt("TotalCoins"), 24);
            EXPECT_EQ(h.prefs().getInt("LevelLocked_122"), 0);
        } else {
            EXPECT_FALSE(h.isShown("UnlockLevelPanel"));
            EXPECT_EQ(h.prefs().getInt("TotalCoins"), 0);
            EXPECT_EQ(h.text("CoinsTextMain"), "0");
            EXPECT_EQ(h.prefs().getInt("LevelLocked_122"), 5);
            EXPECT_FALSE(markShown(h, 122, "Locked"));
        }
    }
}

// A locked file level whose pictures are not in the data folder is not offered for coins or a
// video (unlocked, it could not open): its bubble points at the chapter's download, or says it is
// not available when the chapter has no download to offer.
TEST(Unlocking, ALevelWhoseFilesAreMissingIsNotSold)
{
    HarnessOptions o;
    o.prefs = {{"FT", 5}, {"TotalCoins", 100}};
    GameHarness h(o);
    auto bubbleText = [&] {
        auto bubbles = h.scene().findAllWithTag("Bubble");
        return bubbles.empty() ? std::string("(no bubble)") : bubbles.front()->findChild("Text")->text()->text();
    };
    h.tap("btnPlay");
    for (int tap = 0; tap < 3; ++tap) {
        SCOPED_TRACE(tap);
        ASSERT_TRUE(h.tap("btnLevel122"));
        EXPECT_FALSE(h.isShown("UnlockLevelPanel"));
        EXPECT_EQ(bubbleText(), "Locked. Get its chapter to play it.");
    }
    h.scene().findIncludingInactive("btnLevel122")->parent()->findChild("btnDownloadCategory")->setActive(false);
    ASSERT_TRUE(h.tap("btnLevel123"));
    ASSERT_TRUE(h.tap("btnLevel123"));
    EXPECT_FALSE(h.isShown("UnlockLevelPanel"));
    EXPECT_EQ(bubbleText(), "Locked. Not available yet.");

    // A coin unlock that reaches the panel for such a level takes nothing.
    GameManager::Instance->tmpLevelNum = 122;
    h.scene().findIncludingInactive("UnlockLevelPanel")->setActive(true);
    ASSERT_TRUE(h.tap("btnUnlockLevelCoins"));
    EXPECT_FALSE(h.isShown("UnlockLevelPanel"));
    EXPECT_EQ(h.prefs().getInt("TotalCoins"), 100);
    EXPECT_EQ(h.prefs().getInt("LevelLocked_122"), 0);

    // Once its files are here, the same taps offer the unlock.
    placeFileLevel(h, 122);
    ASSERT_TRUE(h.tap("btnLevel122"));
    EXPECT_EQ(bubbleText(), "Locked. Tap it again to unlock.");
    ASSERT_TRUE(h.tap("btnLevel122"));
    EXPECT_TRUE(h.isShown("UnlockLevelPanel"));
}

TEST(Unlocking, VideoUnlockOfTheWaitingLevel)
{
    GameHarness h;
    placeFileLevel(h, 130);
    h.tap("btnPlay");
    h.tap("btnLevel130");
    h.tap("btnLevel130");
    ASSERT_TRUE(h.isShown("UnlockLevelPanel"));
    h.tap("btnUnlockLevelVideo");
    h.frames(2);
    EXPECT_EQ(h.prefs().getInt("LevelLocked_130"), 5);
    EXPECT_FALSE(h.isShown("UnlockLevelPanel"));
}

TEST(FileLevels, MissingFilesOpenNothingAndPresentFilesOpenTheLevel)
{
    HarnessOptions o;
    o.prefs = {{"LevelLocked_101", 5}, {"LevelLocked_102", 5}};
    GameHarness h(o);
    h.tap("btnPlay");
    h.tap("btnLevel101");
    EXPECT_FALSE(h.isShown("GameplayPanel"));
    EXPECT_TRUE(h.isShown("btnLevel101"));
    EXPECT_EQ(h.prefs().getInt("CurrentLevel"), 1);
    EXPECT_EQ(h.text("MessageText"), "This level could not be opened.");
    ASSERT_TRUE(h.tap("HideMessagePanel"));

    LevelFixture pictures({1});
    std::filesystem::copy_file(pictures.dir() / "Levels_Internal/1/Org.jpg", h.dataDir() / "102.jpg");
    std::filesystem::copy_file(pictures.dir() / "Levels_Internal/1/Diff.png", h.dataDir() / "d102.png");
    std::filesystem::copy_file(pictures.dir() / "Levels_Internal/1/1.json", h.dataDir() / "102.json");
    h.tap("btnLevel102");
    EXPECT_TRUE(h.isShown("GameplayPanel"));
    EXPECT_EQ(GameManager::Instance->leveltype, "Server");
    EXPECT_EQ(GameManager::Instance->selectedlevel, 102);
    EXPECT_EQ(h.prefs().getInt("CurrentLevel"), 102);
}

// A file level that cannot be opened, reached by Next from the level before it: the player is told
// on the grid, and nothing of either level is left to find on the level opened after it.
TEST(FileLevels, ALevelThatCannotOpenSaysSoAndLeavesNothingBehind)
{
    HarnessOptions o;
    o.prefs = {{"FT", 5}, {"LevelLocked_101", 5}, {"LevelLocked_102", 5}, {"LevelLocked_103", 5}};
    GameHarness h(o);
    LevelFixture pictures({1});
    const std::filesystem::path level1 = pictures.dir() / "Levels_Internal/1";
    const std::pair<int, const char*> files[] = {
        {101, R"({"istimer":false,"time":0,"levelsData":[{"x":"0","y":"0"}]})"},
        {102, R"({"istimer":false,"time":0,"levelsData":[{"x":"0","y":"0"},{"x":"nan","y":"0"}]})"},
        {103, R"({"istimer":false,"time":0,"levelsData":[{"x":"300","y":"-200"}]})"},
    };
    for (auto [n, positions] : files) {
        std::filesystem::copy_file(level1 / "Org.jpg", h.dataDir() / (std::to_string(n) + ".jpg"));
        std::filesystem::copy_file(level1 / "Diff.png", h.dataDir() / ("d" + std::to_string(n) + ".png"));
        std::ofstream(h.dataDir() / (std::to_string(n) + ".json")) << positions;
    }
    GameManager& gm = *GameManager::Instance;
    h.tap("btnPlay");
    ASSERT_TRUE(h.tap("btnLevel101"));
    ASSERT_TRUE(h.isShown("GameplayPanel"));
    completeOpenLevel(h);
    ASSERT_TRUE(h.isShown("LevelCompletePanel"));
    if (h.isShown("RatePanel"))
        h.tap("btnRatePanelClose");
    ASSERT_TRUE(h.tap("btnNext")); // to 102, whose positions file is malformed
    h.frames(2);
    EXPECT_FALSE(h.isShown("GameplayPanel"));
    EXPECT_TRUE(h.isShown("LevelSelection"));
    ASSERT_TRUE(h.isShown("MessagePanel"));
    EXPECT_EQ(h.text("MessageText"), "This level could not be opened.");
    EXPECT_TRUE(h.scene().findAllWithTag("DiffButton").empty());
    EXPECT_TRUE(DownloadFile::Instance->ServerData.levelsData.empty());
    EXPECT_EQ(h.scene().findIncludingInactive("LevelNumberTextGP")->text()->text(), "");
    EXPECT_EQ(gm.Picture1Content->image()->picture, nullptr);
    ASSERT_TRUE(h.tap("HideMessagePanel"));

    ASSERT_TRUE(h.tap("btnLevel103"));
    ASSERT_TRUE(h.isShown("GameplayPanel"));
    EXPECT_EQ(h.text("DiffCountText"), "0/1");
    h.seconds(1.6f);
    h.tapAt(gm.Picture1Content->localToWorld({0, 0})); // where 101 and 102 had their difference
    h.seconds(0.5f);
    EXPECT_EQ(gm.FoundDiffCount, 0);
    EXPECT_EQ(gm.RemainingLives, 1);
    EXPECT_FALSE(h.isShown("LevelCompletePanel"));
}

TEST(Thumbnails, DecodedAFewPerFrameInViewFirstNeverUnderTheirCover)
{
    // 21 is completed, so its cover is off; 22 is not, so its cover hides its thumbnail.
    LevelFixture levels({1, 2, 3, 4, 5, 6, 21, 22, 71});
    HarnessOptions o = levels.options();
    o.prefs = {{"LevelCompleted_21", 5}};
    GameHarness h(o);
    auto decoded = [&](int n) {
        return h.scene().findIncludingInactive("btnLevel" + std::to_string(n))->child(0)->child(0)->image()->picture != nullptr;
    };
    ThumbnailLoader* loader = ThumbnailLoader::Instance;
    ASSERT_NE(loader, nullptr);
    ASSERT_EQ(loader->perFrame, 4);
    h.frames(2);
    EXPECT_EQ(loader->decodedTotal, 0) << "nothing is decoded while the main menu shows";

    // Open the list scrolled so that chapter 2 starts at the top of the view: chapter 1 lies just
    // above it, within the look-ahead but out of view.
    GameManager* gm = GameManager::Instance;
    float viewTop = gm->LevelsScroller->parent()->worldBounds().y + gm->LevelsScroller->parent()->worldBounds().h;
    Rect chapter2 = h.scene().findIncludingInactive("Chapter2")->worldBounds();
    gm->LevelsScroller->rect().anchoredPosition.y += viewTop - (chapter2.y + chapter2.h);
    ASSERT_TRUE(h.tap("btnPlay"));
    EXPECT_EQ(loader->decodedTotal, 4) << "one frame decodes no more than its share";
    EXPECT_TRUE(decoded(21)) << "the thumbnail in view comes first";
    EXPECT_EQ(decoded(1) + decoded(2) + decoded(3) + decoded(4) + decoded(5) + decoded(6), 3);
    h.frames(3);
    for (int n : {1, 2, 3, 4, 5, 6})
        EXPECT_TRUE(decoded(n)) << n;
    EXPECT_FALSE(decoded(22)) << "a covered thumbnail is not shown, so not decoded";
    EXPECT_EQ(loader->pendingNearView(), 0);
    // The fixture pictures are 64 wide; a real 1300-wide one is decoded at 1/4 or 1/8 (see the bench).
    EXPECT_EQ(h.scene().findIncludingInactive("btnLevel1")->child(0)->child(0)->image()->picture->width(), 64);

    // Difficult level 71 is locked, which takes its cover off: it is decoded once its chapter scrolls in.
    EXPECT_FALSE(decoded(71));
    Rect chapter4 = h.scene().findIncludingInactive("Chapter4")->worldBounds();
    gm->LevelsScroller->rect().anchoredPosition.y += viewTop - (chapter4.y + chapter4.h);
    h.frames(1);
    EXPECT_TRUE(decoded(71));
}

TEST(Thumbnails, ABuiltInLevelShowsItsShippedThumbnailAndWithoutOneItsPicture)
{
    // Level 1 ships a thumbnail, level 2 does not; they differ in size and colour from the pictures.
    LevelFixture levels({1, 2});
    std::vector<std::uint32_t> pixels(32 * 22, 0xFF33AA55u);
    ASSERT_TRUE(PngWriter::writeRgb(levels.dir() / "Levels_Internal/1/Thumb.jpg", pixels.data(), 32, 22, 32 * 4));
    GameHarness h(levels.options());
    ASSERT_TRUE(h.tap("btnPlay"));
    h.frames(2);
    auto shown = [&](int n) {
        return h.scene().findIncludingInactive("btnLevel" + std::to_string(n))->child(0)->child(0)->image()->picture;
    };
    ASSERT_TRUE(shown(1) && shown(2));
    EXPECT_EQ(shown(1)->width(), 32) << "the shipped thumbnail, not the picture";
    EXPECT_EQ(shown(1)->height(), 22);
    EXPECT_EQ(shown(2)->width(), 64) << "no thumbnail: the level's picture";
}

TEST(ChapterHeader, NamesTheChapterScrolledThrough)
{
    GameHarness h;
    h.tap("btnPlay");
    GameManager* gm = GameManager::Instance;
    GameObject* content = gm->LevelsScroller;
    Rect view = content->parent()->worldBounds();
    const float top = view.y + view.h;
    auto chapter = [&](int k) { return h.scene().findIncludingInactive("Chapter" + std::to_string(k)); };
    EXPECT_TRUE(h.isShown("LevelSelectionStarCounter"));
    EXPECT_FALSE(h.isShown("CategoryNumberTop"));

    // The list moved so that an edge sits `shift` units above the view's top edge (below when negative).
    auto place = [&](float edge, float shift) {
        content->rect().anchoredPosition.y += top - edge + shift;
        h.frames(1);
    };
    struct Case {
        const char* what;
        std::function<float()> edge;
        float shift;
        const char* header; // nullptr: the star counter instead
    };
    const Case cases[] = {
        {"chapter 1's top just below the top", [&] { return chapter(1)->worldBounds().y + chapter(1)->worldBounds().h; }, -1, nullptr},
        {"chapter 1's top at the top", [&] { return chapter(1)->worldBounds().y + chapter(1)->worldBounds().h; }, 0.05f, "Chapter 1"},
        // Chapter 2's last row has left the view: chapter 3's title row is the top one, still under the header line.
        {"chapter 2's bottom at the top", [&] { return chapter(2)->worldBounds().y; }, 0.05f, "Chapter 3"},
        {"chapter 2's bottom just below the top", [&] { return chapter(2)->worldBounds().y; }, -1, "Chapter 2"},
        {"chapter 3's title at the top", [&] { return chapter(3)->findChild("ChapterTitle")->worldBounds().y; }, 0, "Chapter 3"},
        {"chapter 4's top at the top", [&] { return chapter(4)->worldBounds().y + chapter(4)->worldBounds().h; }, 0, "Chapter 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place(c.edge(), c.shift);
        if (c.header) {
            EXPECT_EQ(h.text("CategoryNumberTop"), c.header);
            EXPECT_FALSE(h.isShown("LevelSelectionStarCounter"));
        } else {
            EXPECT_FALSE(h.isShown("CategoryNumberTop"));
            EXPECT_TRUE(h.isShown("LevelSelectionStarCounter"));
        }
    }
    content->rect().anchoredPosition = {0, 0};
    h.frames(1);
    EXPECT_TRUE(h.isShown("LevelSelectionStarCounter"));
    EXPECT_FALSE(h.isShown("CategoryNumberTop"));
}

TEST(ChapterDownload, AttemptTimesOutAndNeedsTheNetwork)
{
    {
        GameHarness h; // offline
        h.tap("btnPlay");
        h.scene().findIncludingInactive("LevelsScroller")->rect().anchoredPosition.y = 0;
        GameObject* button = h.scene().findIncludingInactive("Chapter7")->findChild("btnDownloadCategory");
        h.scene().findIncludingInactive("LevelsViewport")->getComponent<ScrollArea>()->scrollIntoView(*button);
        h.tapAt(button->worldBounds().center());
        EXPECT_EQ(h.text("MessageText"), "Please check your internet connection...");
        EXPECT_FALSE(h.isShown("DownloadCategoryLoader"));
    }
    // A reachable server that never sends a body: the attempt makes no progress and times out.
    test::TestHttpServer server;
    server.fallback({200, "never comes", -1, std::chrono::milliseconds(0), std::chrono::seconds(30)});
    HarnessOptions o;
    o.offline = false;
    o.contentUrl = server.baseUrl();
    o.reachable = true;
    GameHarness h(o);
    h.tap("btnPlay");
    for (int attempt = 0; attempt < 2; ++attempt) {
        GameObject* button = h.scene().findIncludingInactive("Chapter7")->findChild("btnDownloadCategory");
        h.scene().findIncludingInactive("LevelsViewport")->getComponent<ScrollArea>()->scrollIntoView(*button);
        h.tapAt(button->worldBounds().center());
        ASSERT_TRUE(h.isShown("DownloadCategoryLoader"));
        EXPECT_EQ(h.text("catDownloadCounter"), "0 of 20");
        EXPECT_EQ(GameManager::Instance->catName, "Chapter7");
        h.key("Escape");
        EXPECT_TRUE(h.isShown("LevelSelection")) << "Escape does nothing while the loader shows";
        EXPECT_FALSE(h.isShown("MainMenu"));
        h.seconds(9.5f);
        EXPECT_TRUE(h.isShown("DownloadCategoryLoader"));
        h.seconds(0.6f);
        EXPECT_FALSE(h.isShown("DownloadCategoryLoader"));
        EXPECT_EQ(h.text("MessageText"), "Downloading failed. Please try again.");
        h.tap("HideMessagePanel");
    }
}

} // namespace
} // namespace spotdiff::test
