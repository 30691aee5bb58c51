// The game's content flows against nginx over HTTPS: today's daily challenge and the remote
// configuration at launch, an event chapter's files, a level chapter's download from its button.
#include "daily/CacheNames.h"
#include "progress/ChapterFetch.h"
#include "daily/EventFileDownloads.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ScrollArea.h"
#include "play/DownloadFile.h"
#include "progress/GameManager.h"
#include "support/BuiltInLayerPng.h"
#include "support/GameHarness.h"
#include "support/NginxServer.h"
#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace spotdiff::test {
namespace {

namespace fs = std::filesystem;

// Drives the downloads through a running GameHarness and compares the cached files byte by byte
// with the served ones, together with the stored prefs, the screen and the server's request
// counts. The ContentFlows tests share one nginx server and one served tree with a few files
// deliberately absent, and each launches its own game. The tests usually wait for the launch
// downloads first, then start the flow they are about and wait again. WaitDownloads and
// ChapterTimeout use TestHttpServer instead, because they need answers of a set slowness.
std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Folders are listed as well as files, and an entry inside a folder keeps its path, as in "a/b". A
// stray folder therefore shows up both in the number of names and as a slash in one of them.
std::set<std::string> filesIn(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        names.insert(fs::relative(e.path(), dir).string());
    return names;
}

// Tree and server live as long as the suite, held by static pointers, while each test builds its
// own game. A test that changes the tree has to put it back, as the Chapter7 retry does with
// 130.json, or the tests after it see other content.
class ContentFlows : public testing::Test {
protected:
    // Without nginx both pointers stay null, and SetUp takes the null server as its sign to skip.
    static void SetUpTestSuite()
    {
        if (!NginxServer::available())
            return;
        s_tree = new fs::path(makeTempDir("spotdiff-tree"));
        const fs::path levels = Game::defaultResourceDir() / "Levels_Internal";
        writeContentTree(*s_tree, levels, "7_Mar_2027", R"({"ShowAds":"True","NumberOfLives":4,"isChristmas":"True"})");
        // 8 Mar 2027 lacks its positions file; Chapter2 of the event lacks one difference layer;
        // Chapter7 lacks the positions file of level 130.
        fs::copy_file(*s_tree / "DailyChallenges/Original/7_Mar_2027.jpg", *s_tree / "DailyChallenges/Original/8_Mar_2027.jpg");
        fs::copy_file(*s_tree / "DailyChallenges/Differences/7_Mar_2027.png",
                      *s_tree / "DailyChallenges/Differences/8_Mar_2027.png");
        fs::copy(*s_tree / "Events/Chapter1", *s_tree / "Events/Chapter2", fs::copy_options::recursive);
        fs::remove(*s_tree / "Events/Chapter2/Differences/5.png");
        fs::create_directories(*s_tree / "Chapters/Chapter7");
        // Levels 121 to 140 are the files of 101 to 120 under new numbers: n = 130 copies 110.jpg,
        // d110.png and 110.json to 130.jpg, d130.png and 130.json.
        for (int n = 121; n <= 140; ++n)
            for (auto [from, to] : {std::pair {std::to_string(n - 20) + ".jpg", std::to_string(n) + ".jpg"},
                                    {"d" + std::to_string(n - 20) + ".png", "d" + std::to_string(n) + ".png"},
                                    {std::to_string(n - 20) + ".json", std::to_string(n) + ".json"}})
                fs::copy_file(*s_tree / "Chapters/Chapter6" / from, *s_tree / "Chapters/Chapter7" / to);
        // Moved out of the chapter's folder rather than deleted, so that the retry test can bring
        // it back.
        fs::rename(*s_tree / "Chapters/Chapter7/130.json", *s_tree / "held-back-130.json");
        s_nginx = new NginxServer(*s_tree);
    }
    // The server goes before the folder it serves. The tree may be null when nginx is absent, so
    // it is tested before it is dereferenced; deleting a null pointer does nothing.
    static void TearDownTestSuite()
    {
        delete s_nginx;
        s_nginx = nullptr;
        if (s_tree)
            fs::remove_all(*s_tree);
        delete s_tree;
        s_tree = nullptr;
    }
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, and the bodies rely on that: online()
        // dereferences s_nginx without a check.
        if (!s_nginx)
            GTEST_SKIP() << "nginx or openssl is not installed (scripts/setup.sh installs them)";
    }
    // The default time falls on the one day the tree serves in full; 8 March 2027 is the day with
    // a file missing. The certificate file goes along because the server speaks HTTPS with a
    // certificate of its own.
    HarnessOptions online(const std::string& now = "2027-03-07T10:00") const
    {
        HarnessOptions o;
        o.now = now;
        o.offline = false;
        o.contentUrl = s_nginx->baseUrl();
        o.contentCaFile = s_nginx->caFile();
        return o;
    }
    // The tap goes to a position, so the button is scrolled into view first and its bounds are
    // read afterwards, once it has moved. A failed assertion here leaves this helper only, not the
    // test that called it.
    static void pressDownload(GameHarness& h, const std::string& chapter)
    {
        GameObject* button = h.scene().findIncludingInactive(chapter)->findChild("btnDownloadCategory");
        ASSERT_NE(button, nullptr);
        h.scene().findIncludingInactive("LevelsViewport")->getComponent<ScrollArea>()->scrollIntoView(*button);
        h.tapAt(button->worldBounds().center());
    }

    static inline fs::path* s_tree = nullptr;
    static inline NginxServer* s_nginx = nullptr;
};

TEST_F(ContentFlows, LaunchFetchesTodaysChallengeAndTheConfiguration)
{
    GameHarness h(online()); // reachability from a real probe of the server
    // runScript returns the text of the first failure, so the empty string means that each line
    // passed. The file's NumberOfLives is stored under another name, Number_of_lives.
    EXPECT_EQ(h.runScript("wait-downloads\nexpect-pref isChristmas True\nexpect-pref Number_of_lives 4\n"
                          "expect-pref ShowAds True\n"),
              "");
    for (const char* f : {"Original/7_Mar_2027.jpg", "Differences/7_Mar_2027.png", "Positions/7_Mar_2027.json"}) {
        const fs::path served = *s_tree / "DailyChallenges" / f;
        EXPECT_TRUE(readFile(h.dataDir() / served.filename()) == readFile(served)) << f;
    }
    EXPECT_EQ(h.prefs().getString("ShowBanner"), "") << "a member the file leaves out is stored empty";
    EXPECT_EQ(s_nginx->requests("/Remote.json"), 1);
    for (const char* slot : {"1", "2"}) {
        EXPECT_TRUE(h.isShown(std::string("DailyChallengeImageMain") + slot)) << "the slots show the day";
        EXPECT_FALSE(h.isShown(std::string("DailyChallengeLoaderMain") + slot));
    }
}

TEST_F(ContentFlows, ADayWithAFailingFileKeepsNoneOfItsFiles)
{
    GameHarness h(online("2027-03-08T09:00"));
    ASSERT_TRUE(h.waitDownloads());
    // The picture and the difference layer are on the server and only the positions file is not,
    // yet a day counts as a unit, so the two good files must not stay either.
    for (const char* ext : {".jpg", ".png", ".json"})
        EXPECT_FALSE(fs::exists(h.dataDir() / ("8_Mar_2027" + std::string(ext)))) << ext;
    // The day's failure has no effect on the other download of the launch.
    EXPECT_TRUE(fs::exists(h.dataDir() / "Remote.json"));
    for (const char* slot : {"1", "2"}) {
        EXPECT_TRUE(h.isShown(std::string("DailyChallengeTextMain") + slot)) << "the slots say it failed";
        EXPECT_FALSE(h.isShown(std::string("DailyChallengeLoaderMain") + slot));
        EXPECT_FALSE(h.isShown(std::string("DailyChallengeImageMain") + slot));
    }
    // A second is let pass, so that the popup has had time to open before its absence is taken as
    // proof.
    h.seconds(1);
    EXPECT_FALSE(h.isShown("DailyChallengePopup"));
}

TEST_F(ContentFlows, EventFilesLandUnderTheirTitlesAndNeverOutsideTheDataFolder)
{
    GameHarness h(online());
    ASSERT_TRUE(h.waitDownloads());
    // Taken after the launch downloads have ended, so that the difference to the later listing is
    // made up of event files alone.
    const auto before = filesIn(h.dataDir());
    const std::string titles[] = {"Winter Fair, 2026", "../../x", "a/b", "\\", "bell\x07", std::string("n\0l", 3), ".."};
    for (const std::string& title : titles) {
        SCOPED_TRACE(CacheNames::fileSafe(title));
        // The prefix still carries the raw title. The escaping happens later, when eventLevelFile
        // and postcardFile make a file name of it.
        const std::string prefix = CacheNames::eventChapterPrefix(title, "1_Dec_2026", "Chapter1");
        EventFileDownloads::downloadChapter("Chapter1", prefix, nullptr);
        ASSERT_TRUE(h.waitDownloads());
        for (int i = 1; i <= 9; ++i)
            for (auto [folder, ext] : {std::pair {"Original/", ".jpg"}, {"Differences/", ".png"}, {"Positions/", ".json"}}) {
                const std::string name = CacheNames::eventLevelFile(prefix, i, ext);
                EXPECT_TRUE(readFile(h.dataDir() / name) ==
                            readFile(*s_tree / "Events/Chapter1" / folder / (std::to_string(i) + ext)))
                    << name;
            }
        EXPECT_TRUE(fs::is_regular_file(h.dataDir() / CacheNames::postcardFile(prefix)));
        // Where the unescaped names would have pointed ("../../x,..." is two folders up).
        for (const std::string& raw : {CacheNames::eventLevelName(prefix, 1) + ".jpg", "Postcard_" + prefix + ".jpg"})
            if (raw != CacheNames::fileSafe(raw)) {
                // Names that need no escaping are skipped, since the real files lie there. The
                // path is normalised as text because a lookup would fail on folders that do not
                // exist: "Postcard_../../x,..." has an ordinary first part "Postcard_..", which
                // the next ".." cancels, leaving "x,..." in the data folder itself.
                EXPECT_FALSE(fs::exists((h.dataDir() / raw).lexically_normal())) << raw;
            }
    }
    EXPECT_TRUE(fs::exists(h.dataDir() / "Winter Fair, 2026,1_Dec_2026,Chapter1,1.jpg")) << "spaces and commas stay";
    EXPECT_TRUE(fs::exists(h.dataDir() / "Postcard_Winter Fair, 2026,1_Dec_2026,Chapter1.jpg"));
    auto after = filesIn(h.dataDir());
    // Each title brings 9 levels of 3 files and a postcard, 28 in all, so seven titles add 196.
    // Two titles sharing a file name would give fewer, a leftover partial file would give more.
    EXPECT_EQ(after.size(), before.size() + 28 * std::size(titles));
    for (const std::string& name : after)
        EXPECT_EQ(name.find('/'), std::string::npos) << "no folder was made: " << name;
}

TEST_F(ContentFlows, AFailingEventFileRemovesOnlyItselfAndCachedFilesAreNotAskedForAgain)
{
    GameHarness h(online());
    ASSERT_TRUE(h.waitDownloads());
    const std::string prefix = CacheNames::eventChapterPrefix("Fair", "1_Dec_2026", "Chapter2");
    // The second round tells cached files from failed ones: after the first, 27 of the 28 files
    // are there, so Differences/5.png is the one still to be asked for.
    for (int round = 0; round < 2; ++round) {
        EventFileDownloads::downloadChapter("Chapter2", prefix, nullptr);
        ASSERT_TRUE(h.waitDownloads());
    }
    int present = 0;
    for (int i = 1; i <= 9; ++i)
        for (const char* ext : {".jpg", ".png", ".json"})
            present += fs::exists(h.dataDir() / CacheNames::eventLevelFile(prefix, i, ext)) ? 1 : 0;
    present += fs::exists(h.dataDir() / CacheNames::postcardFile(prefix)) ? 1 : 0;
    EXPECT_EQ(present, 27);
    EXPECT_FALSE(fs::exists(h.dataDir() / CacheNames::eventLevelFile(prefix, 5, ".png")));
    EXPECT_EQ(s_nginx->requests("/Events/Chapter2/Original/1.jpg"), 1) << "a cached file is never fetched again";
    EXPECT_EQ(s_nginx->requests("/Events/Chapter2/Differences/5.png"), 2) << "a failed one is tried when asked again";
}

TEST_F(ContentFlows, AChapterDownloadsFromItsButtonAndItsFirstLevelPlays)
{
    HarnessOptions o = online();
    GameHarness h(o);
    ASSERT_TRUE(h.waitDownloads());
    ASSERT_TRUE(h.tap("btnPlay"));
    pressDownload(h, "Chapter6");
    ASSERT_TRUE(h.isShown("DownloadCategoryLoader"));
    // The counter and the bar follow the levels as they complete.
    GameManager& gm = *GameManager::Instance;
    std::vector<int> counts;
    // The limit is in real time and ends the loop if a download hangs; the checks after it then
    // fail instead of the test running on.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (h.game().content().inFlight() > 0 && std::chrono::steady_clock::now() < until) {
        // Both calls are needed: the wait lets the network move for up to 250 ms, and the frame
        // lets the game put the new state on the screen.
        h.game().content().waitForProgress(std::chrono::milliseconds(250));
        h.frames(1);
        const std::string counter = gm.catDownloadCounter->text()->text();
        // With a counter of "7 of 20", the text from the first space on must be " of 20", and stoi
        // stops at that space and gives 7. The bar then has to stand at 7 / 20 = 0.35.
        ASSERT_EQ(counter.substr(counter.find(' ')), " of 20") << counter;
        counts.push_back(std::stoi(counter));
        EXPECT_FLOAT_EQ(gm.CatDownloadFiller->image()->fillAmount, static_cast<float>(counts.back()) / 20.f);
    }
    // The loop ends when nothing is in flight, which can be before the game has acted on the last
    // file; two more frames let it finish the chapter and hide the loader.
    h.frames(2);
    ASSERT_FALSE(counts.empty());
    // Equal neighbours are allowed, as a wait may pass without a level being completed; the count
    // must just never fall.
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    EXPECT_EQ(counts.back(), 20);
    EXPECT_FALSE(h.isShown("DownloadCategoryLoader"));
    // A chapter spans twenty levels, so Chapter6 begins at 5 * 20 + 1 = 101 and ends at 6 * 20 =
    // 120.
    EXPECT_EQ(GameManager::Instance->catStartID, 101);
    EXPECT_EQ(GameManager::Instance->catEndID, 120);
    // A completed chapter stores 5 under this key; the failed one in the next test leaves it at 0.
    EXPECT_EQ(h.prefs().getInt("CategoryUnlock_Chapter6"), 5);
    EXPECT_FALSE(h.scene().findIncludingInactive("Chapter6")->findChild("btnDownloadCategory")->activeSelf());
    for (int n = 101; n <= 120; ++n) {
        const std::string s = std::to_string(n);
        for (const std::string& f : {s + ".jpg", "d" + s + ".png", s + ".json"})
            EXPECT_TRUE(readFile(h.dataDir() / f) == readFile(*s_tree / "Chapters/Chapter6" / f)) << f;
        EXPECT_EQ(h.prefs().getInt("LevelLocked_" + s), 5);
    }

    ASSERT_TRUE(h.tap("btnLevel101"));
    ASSERT_TRUE(h.isShown("GameplayPanel"));
    EXPECT_EQ(GameManager::Instance->leveltype, "Server");
    auto positions = DownloadFile::parse(readFile(h.dataDir() / "101.json"));
    ASSERT_TRUE(positions.ok());
    h.seconds(1.6f);
    // The objects to tap are named after the coordinates as the file writes them, "x_y", so the
    // parsed file leads straight to them. Tapping each one completes the level.
    for (const auto& d : positions.value().levelsData)
        ASSERT_TRUE(h.tap(d.x + "_" + d.y)) << d.x << "_" << d.y;
    h.seconds(0.5f);
    EXPECT_TRUE(h.isShown("LevelCompletePanel"));
    EXPECT_EQ(h.prefs().getInt("LevelCompleted_101"), 5);
}

TEST_F(ContentFlows, AFailedChapterKeepsOnlyWholeLevelsAndARetryFetchesWhatIsMissing)
{
    GameHarness h(online());
    ASSERT_TRUE(h.waitDownloads());
    ASSERT_TRUE(h.tap("btnPlay"));
    pressDownload(h, "Chapter7");
    ASSERT_TRUE(h.waitDownloads());
    h.frames(2);
    EXPECT_FALSE(h.isShown("DownloadCategoryLoader"));
    EXPECT_EQ(h.text("MessageText"), "Downloading failed. Please try again.");
    EXPECT_EQ(h.prefs().getInt("CategoryUnlock_Chapter7"), 0);
    // Twenty levels less level 130. Its picture and layer could be fetched, but without the
    // positions file the level is not whole, so they are removed with it.
    EXPECT_EQ(ChapterFetch::levelsPresent(7), 19);
    for (const char* f : {"130.jpg", "d130.png", "130.json"})
        EXPECT_FALSE(fs::exists(h.dataDir() / f)) << f << " of the incomplete level went";

    // With the file back in place the second press can succeed. copy_file throws if the target
    // exists, so this relies on 130.json being absent from the chapter.
    fs::copy_file(*s_tree / "held-back-130.json", *s_tree / "Chapters/Chapter7/130.json");
    h.tap("HideMessagePanel");
    pressDownload(h, "Chapter7");
    ASSERT_TRUE(h.waitDownloads());
    h.frames(2);
    // Restores the tree to the state the suite built. The held-back copy is still there, and
    // rename replaces it.
    fs::rename(*s_tree / "Chapters/Chapter7/130.json", *s_tree / "held-back-130.json");
    EXPECT_EQ(h.prefs().getInt("CategoryUnlock_Chapter7"), 5);
    EXPECT_EQ(ChapterFetch::levelsPresent(7), 20);
    EXPECT_EQ(s_nginx->requests("/Chapters/Chapter7/121.jpg"), 1) << "a whole level is not fetched again";
    // Twice, although the first request succeeded: the picture was removed with its incomplete
    // level and had to come again, while 121.jpg stayed.
    EXPECT_EQ(s_nginx->requests("/Chapters/Chapter7/130.jpg"), 2);
}

} // namespace
} // namespace spotdiff::test

namespace spotdiff::test {
namespace {

// wait-downloads gives up at its limit and says what is still in flight; the script fails there.
TEST(WaitDownloads, FailsTheScriptAtItsLimit)
{
    TestHttpServer server;
    // The last field makes each answer take 30 s, far beyond the script's limit of one second, so
    // no download can end in time.
    server.fallback({200, "never comes", -1, std::chrono::milliseconds(0), std::chrono::seconds(30)});
    HarnessOptions o;
    o.offline = false;
    o.contentUrl = server.baseUrl();
    // Reachability is stated here, while the nginx tests leave it to a probe; this server would
    // keep a probe waiting as well.
    o.reachable = true;
    GameHarness h(o);
    const auto started = std::chrono::steady_clock::now();
    const std::string failure = h.runScript("wait-downloads 1\nexpect-pref ShowAds True\n");
    // The day's three files, "Remote.json" and the event description "Events/EventData.json".
    EXPECT_NE(failure.find("script:1: wait-downloads 1: 5 download(s) still in flight"), std::string::npos) << failure;
    // Shows that the script stopped at its own limit and did not sit out the 30 s of the answers.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

// A slow link: every file of Chapter8 takes a second of real time. Game time runs four times as fast
// as real time here, so the whole chapter takes far longer than 10 s of game time, but no gap between
// two files comes near it: the limit counts from the last progress, and the chapter completes.
TEST(ChapterTimeout, CountsFromTheLastProgressNotFromThePress)
{
    TestHttpServer server;
    const fs::path level = Game::defaultResourceDir() / "Levels_Internal";
    // The chapter is made of built-in levels 1 to 20: n = 141 reads folder "1", with its Org.jpg
    // and 1.json, and serves them as 141.jpg and 141.json. The layer is converted, since the game
    // asks the server for a PNG.
    for (int n = 141; n <= 160; ++n) {
        const std::string s = std::to_string(n);
        const fs::path from = level / std::to_string(n - 140);
        for (auto [file, body] : {std::pair {s + ".jpg", readFile(from / "Org.jpg")}, {"d" + s + ".png", builtInLayerPng(from)},
                                  {s + ".json", readFile(from / (std::to_string(n - 140) + ".json"))}})
            server.route("/Chapters/Chapter8/" + file, {200, body, -1, std::chrono::milliseconds(0),
                                                        std::chrono::milliseconds(1000)});
    }
    HarnessOptions o;
    o.offline = false;
    o.contentUrl = server.baseUrl();
    o.reachable = true;
    GameHarness h(o);
    ASSERT_TRUE(h.tap("btnPlay"));
    GameObject* button = h.scene().findIncludingInactive("Chapter8")->findChild("btnDownloadCategory");
    h.scene().findIncludingInactive("LevelsViewport")->getComponent<ScrollArea>()->scrollIntoView(*button);
    h.tapAt(button->worldBounds().center());
    // Game time, not real time: the limit under test is measured on the scene's clock.
    const double pressed = h.scene().time();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (GameManager::Instance->downloadingCategory && std::chrono::steady_clock::now() < until) {
        h.frames(1);
        // A frame advances the game by 1/60 s and then rests 1/240 s, which gives the factor of
        // four. A file that takes one real second thus costs about 4 s of game time, well inside
        // the 10 s limit.
        std::this_thread::sleep_for(std::chrono::microseconds(1000000 / 240));
    }
    // Without this the test would prove nothing: a chapter done within 10 s would also pass if the
    // limit counted from the press.
    EXPECT_GT(h.scene().time() - pressed, 10.0) << "the chapter took longer than the limit in all";
    EXPECT_EQ(h.prefs().getInt("CategoryUnlock_Chapter8"), 5);
    EXPECT_NE(h.text("MessageText"), "Downloading failed. Please try again.");
}

} // namespace
} // namespace spotdiff::test
