// The remote configuration at launch: what a downloaded "Remote.json" writes to the store, what an
// offline launch writes, and what a broken file or a failed download leaves alone.
#include "platform/Log.h"
#include "progress/GameManager.h"
#include "services/RemoteConfigs.h"
#include "support/GameHarness.h"
#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace spotdiff::test {
namespace {

namespace fs = std::filesystem;

// Launches the game with a chosen answer for "Remote.json" and reads the store afterwards. A
// launch takes one of three ways: an accepted file writes all sixteen keys, a refused file or
// failed download writes none, and an offline launch writes defaults but keeps lives already
// stored. earlierDownload seeds values that no served file or default uses, so finding "Earlier"
// or 7 later means the value was left alone. Some names differ between file and store, such as
// NumberOfLives and Number_of_lives.
const char* const kSixteenKeys[] = {
    "ShowAds", "ShowAppOpenAd", "ShowBanner", "ShowInterstital", "ShowRewardedVideo", "ShowDailyPopupOnLaunch",
    "Number_of_launch_for_review", "Number_of_level_complete", "NumberOfLevelCompleteNextButton",
    "Number_of_level_fail", "Number_of_pause", "Number_of_lives", "Number_of_pause_DailyChallenge", "NumberOfResume",
    "NumberOfResumeDailyChallenge", "isChristmas"};

// The store a returning player has: values from an earlier download.
std::map<std::string, std::variant<int, std::string>> earlierDownload()
{
    return {{"ShowAds", std::string("Earlier")}, {"Number_of_lives", 7}, {"isChristmas", std::string("Earlier")}};
}

TEST(RemoteConfig, ADownloadedFileIsWrittenToTheStore)
{
    // Members the file lacks are written too, so no earlier value survives: an absent text is
    // stored empty and an absent number as 0. The lives are the exception, where 0 or absence is
    // stored as 3. Unknown members such as "Extra" do no harm.
    struct Case {
        const char* name;
        std::string body;
        std::string showAds;
        int lives;
        std::string christmas;
        int levelComplete;
    } cases[] = {
        {"full", R"({"ShowAds":"True","NumberOfLives":5,"isChristmas":"False","NumberOfLevelComplete":2,"Extra":[1]})",
         "True", 5, "False", 2},
        {"lower-case switch is stored as it is", R"({"ShowAds":"true","NumberOfLives":2})", "true", 2, "", 0},
        {"zero lives become three", R"({"ShowAds":"True","NumberOfLives":0})", "True", 3, "", 0},
        {"absent lives become three", R"({"isChristmas":"True"})", "", 3, "True", 0},
        {"negative lives are stored", R"({"NumberOfLives":-2})", "", -2, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHttpServer server;
        server.route("/Remote.json", {200, c.body});
        HarnessOptions o;
        o.offline = false;
        o.contentUrl = server.baseUrl();
        o.reachable = true;
        o.prefs = earlierDownload();
        // The key R pressed below is a developer key, so the mode has to be on before the game
        // starts.
        o.developer = true;
        GameHarness h(o);
        ASSERT_TRUE(h.waitDownloads());
        EXPECT_EQ(h.prefs().getString("ShowAds"), c.showAds);
        // The developer key R puts the downloaded record on the clipboard.
        h.key("R");
        h.frames(1);
        // The last argument turns exceptions off: text that is not JSON gives a discarded value,
        // which the is_object check then reports with the clipboard's content.
        const auto copied = nlohmann::json::parse(h.system().clipboard, nullptr, false);
        ASSERT_TRUE(copied.is_object()) << h.system().clipboard;
        EXPECT_EQ(copied.value("ShowAds", std::string("?")), c.showAds);
        // The record keeps the file's own number, and only the store gets the replacement. No case
        // serves a 3, so a 3 in the store stands for 0 in the record, while -2 is -2 in both. The
        // fallback -99 would reveal a missing member.
        EXPECT_EQ(copied.value("NumberOfLives", -99), c.lives == 3 ? 0 : c.lives);
        EXPECT_EQ(h.prefs().getInt("Number_of_lives"), c.lives);
        EXPECT_EQ(h.prefs().getString("isChristmas"), c.christmas);
        EXPECT_EQ(h.prefs().getInt("Number_of_level_complete"), c.levelComplete);
        for (const char* key : kSixteenKeys)
            EXPECT_TRUE(h.prefs().hasKey(key)) << key;
        EXPECT_EQ(RemoteConfigs::Instance->remoteConfig.NumberOfLives, c.lives == 3 ? 0 : c.lives);
    }
}

TEST(RemoteConfig, ABrokenFileOrAFailedDownloadChangesNothing)
{
    // Refusal happens at two points. A body that is not a JSON object is not kept as a file at
    // all. An object with a member of the wrong type stays in the data folder, but nothing of it
    // reaches the store, not even a valid member beside it. The number 4294967296 is 2 to the
    // power 32, which would turn into 0 if it were cut to 32 bits.
    struct Case {
        const char* name;
        Route route;
        bool fileStays;
    } cases[] = {
        {"not JSON", {200, "<html>captive portal</html>"}, false},
        {"not an object", {200, "[1,2]"}, false},
        {"a number as text", {200, R"({"ShowAds":"True","NumberOfLives":"five"})"}, true},
        {"a switch as a boolean", {200, R"({"ShowAds":true})"}, true},
        {"a fraction", {200, R"({"NumberOfLives":2.5})"}, true},
        {"beyond 32 bits", {200, R"({"NumberOfLives":4294967296})"}, true},
        {"404", {404, "no"}, false},
        {"503", {503, "busy"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHttpServer server;
        server.route("/Remote.json", c.route);
        HarnessOptions o;
        o.offline = false;
        o.contentUrl = server.baseUrl();
        o.reachable = true;
        o.prefs = earlierDownload();
        // Emptied before the launch, or a line logged by the case before would satisfy the check
        // at the end.
        clearRecentLog();
        GameHarness h(o);
        ASSERT_TRUE(h.waitDownloads());
        // One request even for a 503: a failed download is not repeated within the launch.
        EXPECT_EQ(server.requests("/Remote.json"), 1);
        EXPECT_EQ(h.prefs().getString("ShowAds"), "Earlier");
        EXPECT_EQ(h.prefs().getInt("Number_of_lives"), 7);
        EXPECT_EQ(h.prefs().getString("isChristmas"), "Earlier");
        // The earlier store does not have this key, so its absence shows that no defaults were
        // filled in either.
        EXPECT_FALSE(h.prefs().hasKey("ShowBanner"));
        EXPECT_EQ(fs::exists(h.dataDir() / "Remote.json"), c.fileStays);
        bool logged = false;
        for (const std::string& line : recentLog())
            logged = logged || line.find("Remote.json") != std::string::npos || line.find("remote not loaded") != std::string::npos;
        EXPECT_TRUE(logged);
    }
}

TEST(RemoteConfig, OfflineLaunchWritesTheDefaultsAndKeepsTheLives)
{
    // Both launches end with the same switches, as the defaults replace a stored "Earlier". Only
    // the lives depend on the past: a returning player keeps 7, a new one gets 3.
    for (bool returning : {false, true}) {
        SCOPED_TRACE(returning ? "returning player" : "first launch");
        HarnessOptions o; // offline
        if (returning)
            o.prefs = earlierDownload();
        GameHarness h(o);
        EXPECT_EQ(h.prefs().getString("ShowAds"), "True");
        EXPECT_EQ(h.prefs().getString("ShowDailyPopupOnLaunch"), "True");
        EXPECT_EQ(h.prefs().getString("isChristmas"), "False");
        EXPECT_EQ(h.prefs().getInt("Number_of_launch_for_review"), 2);
        EXPECT_EQ(h.prefs().getInt("NumberOfResumeDailyChallenge"), 1);
        EXPECT_EQ(h.prefs().getInt("Number_of_lives"), returning ? 7 : 3);
        for (const char* key : kSixteenKeys)
            EXPECT_TRUE(h.prefs().hasKey(key)) << key;
    }
}

TEST(RemoteConfig, ALevelStaysPlayableWithNoLivesConfigured)
{
    // The two values take different ways. A 0 is already stored as 3, but -4 is stored as it is,
    // so the level itself has to see to it that play starts with at least one life.
    for (int lives : {0, -4}) {
        SCOPED_TRACE(lives);
        TestHttpServer server;
        server.route("/Remote.json", {200, R"({"NumberOfLives":)" + std::to_string(lives) + "}"});
        HarnessOptions o;
        o.offline = false;
        o.contentUrl = server.baseUrl();
        o.reachable = true;
        GameHarness h(o);
        ASSERT_TRUE(h.waitDownloads());
        ASSERT_TRUE(h.tap("btnPlay"));
        ASSERT_TRUE(h.tap("btnLevel1"));
        ASSERT_TRUE(h.isShown("GameplayPanel"));
        EXPECT_GE(GameManager::Instance->LivesCount, 1) << "a level always has a heart to lose";
    }
}

TEST(RemoteConfig, SeedingDefaultsNeverOverwrites)
{
    TestHttpServer server; // "Remote.json" answers 404: the launch writes nothing
    HarnessOptions o;
    o.offline = false;
    o.reachable = true;
    o.contentUrl = server.baseUrl();
    // Both values differ from what the test could mistake for an untouched store: one text and one
    // number that must outlast the seeding.
    o.prefs = {{"ShowBanner", std::string("False")}, {"Number_of_pause", 4}};
    GameHarness h(o);
    ASSERT_TRUE(h.waitDownloads());
    // A precondition: had the launch written its keys, the call below would find them present, and
    // the test could not tell seeding from doing nothing.
    ASSERT_FALSE(h.prefs().hasKey("ShowAds"));
    GameManager::Instance->setDefaultConfigValues();
    EXPECT_EQ(h.prefs().getString("ShowBanner"), "False");
    EXPECT_EQ(h.prefs().getInt("Number_of_pause"), 4);
    EXPECT_EQ(h.prefs().getString("ShowAds"), "True");
    EXPECT_EQ(h.prefs().getInt("Number_of_level_fail"), 1);
}

} // namespace
} // namespace spotdiff::test
