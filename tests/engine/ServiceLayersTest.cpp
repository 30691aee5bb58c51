// The desktop's service layers and the clock: what each answers, when its answers arrive, and the
// analytics file they leave behind.
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/services/DesktopAdProvider.h"
#include "platform/services/HouseAdScreen.h"
#include "platform/services/DesktopNotifications.h"
#include "platform/services/DesktopReviewClient.h"
#include "platform/services/DesktopSystemServices.h"
#include "platform/services/FixedStartClock.h"
#include "platform/services/JsonLinesAnalytics.h"
#include "support/GameHarness.h"
#include "support/RecordingSystemServices.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace spotdiff {
namespace {

using namespace std::chrono_literals;

// Splits at real line breaks, so a break that got into an event unescaped would show as an extra
// line.
std::vector<std::string> readLines(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A temporary folder and a fixed clock installed for the test's length.
class LayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setLogQuiet(true);
        // The log is shared by the whole process; clearing it lets a test count messages without
        // those of earlier tests.
        clearRecentLog();
        dir = test::makeTempDir("spotdiff-layers");
        // The services keep a bare pointer to the fixture's clock, so TearDown has to take it back
        // before the fixture is destroyed.
        Services::get().clock = &clock;
    }
    void TearDown() override
    {
        Services::get().clock = nullptr;
        std::error_code ec;
        // The error-code form does not throw, so a folder that cannot be removed does not fail the
        // test.
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    // No scene steps in the analytics tests, so the time stands still and the stamp in the file
    // can be compared exactly.
    FixedStartClock clock {*Clock::parse("2026-12-24T10:00:05")};
};

// =============================================================================================
// Analytics file
// =============================================================================================

using AnalyticsFile = LayerTest;

TEST_F(AnalyticsFile, EventsWaitForTheIntervalThenGoOutOneJsonObjectALine)
{
    auto file = dir / "analytics.jsonl";
    // Times are passed in, so the test need not sleep. This one is read just before the sink is
    // made, and the 1100 ms below leave 100 ms to spare over the one-second interval for that gap.
    auto t0 = JsonLinesAnalytics::Clock::now();
    JsonLinesAnalytics sink(file, "s1", 1s);
    sink.progression(ProgressionStatus::Start, "Level_3_Started", "Internal");
    sink.progression(ProgressionStatus::Fail, "Event_\"Snow\"\nDay_Failed", "Event");
    sink.writeIfDue(t0 + 500ms);
    EXPECT_FALSE(std::filesystem::exists(file)) << "no write per event";
    sink.writeIfDue(t0 + 1100ms);
    auto lines = readLines(file);
    // Two events and two lines, even though one name holds a line break: it has to be written as
    // an escape.
    ASSERT_EQ(lines.size(), 2u);
    auto first = nlohmann::json::parse(lines[0]);
    // Compares the whole object, so an added or dropped field fails the test as well as a wrong
    // value.
    EXPECT_EQ(first, (nlohmann::json {{"time", "2026-12-24T10:00:05"},
                                       {"session", "s1"},
                                       {"status", "start"},
                                       {"name", "Level_3_Started"},
                                       {"levelType", "Internal"}}));
    auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["name"], "Event_\"Snow\"\nDay_Failed") << "a name with quotes and a line break stays one line";
    EXPECT_EQ(second["status"], "fail");
}

TEST_F(AnalyticsFile, WhatIsLeftGoesOutAtExitAndLaterRunsAppendWithTheirOwnSession)
{
    auto file = dir / "analytics.jsonl";
    std::string sessions[2];
    for (std::string& session : sessions) {
        // With an interval of an hour nothing comes due, so what reaches the file was written by
        // the sink's destructor at the end of each round. The empty session makes the sink choose
        // its own, which is read back before it goes.
        JsonLinesAnalytics sink(file, {}, 1h);
        session = sink.session();
        sink.progression(ProgressionStatus::Complete, "Level_1_Completed", "Internal");
    }
    auto lines = readLines(file);
    // Two lines mean that the second sink added to the file and did not replace it.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["session"], sessions[0]);
    EXPECT_EQ(nlohmann::json::parse(lines[1])["session"], sessions[1]);
    EXPECT_NE(sessions[0], sessions[1]);
    EXPECT_FALSE(sessions[0].empty());
}

TEST_F(AnalyticsFile, AFailedWriteKeepsTheEventsAndSaysWhereOnce)
{
    auto folder = dir / "missing";
    auto file = folder / "analytics.jsonl";
    JsonLinesAnalytics sink(file, "s", 1h);
    sink.progression(ProgressionStatus::Start, "Level_1_Started", "Internal");
    // The folder does not exist, so both writes fail. The event must survive both, and the second
    // failure must not be logged again.
    sink.flush();
    sink.flush();
    auto logged = recentLog();
    // Counts by the file's path, so the wording of the message may change but it must still say
    // where the write failed.
    auto mentions = std::count_if(logged.begin(), logged.end(),
                                  [&](const std::string& l) { return l.find(file.string()) != std::string::npos; });
    EXPECT_EQ(mentions, 1);
    std::filesystem::create_directories(folder);
    sink.progression(ProgressionStatus::Fail, "Level_1_Failed", "Internal");
    sink.flush();
    auto lines = readLines(file);
    // The event that failed twice comes out once, ahead of the newer one.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["name"], "Level_1_Started");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["name"], "Level_1_Failed");
}

// =============================================================================================
// Clock
// =============================================================================================

TEST(ClockLayer, AFixedStartRunsWithGameTimeAndCanBeMoved)
{
    FixedStartClock fixed(*Clock::parse("2026-12-31T23:59:50"));
    Services::get().clock = &fixed;
    {
        // The scene is what moves the fixed clock on; its own block ends it before the clock is
        // taken away.
        Scene scene;
        // 900 steps of 1/60 s make 15 seconds: from 23:59:50 the clock passes midnight and reads
        // 00:00:05 on the first day of the next year.
        for (int i = 0; i < 60 * 15; ++i)
            scene.step(1.f / 60.f);
        LocalDateTime t = Clock::now();
        EXPECT_EQ((std::vector<int> {t.year, t.month, t.day, t.hour, t.minute, t.second}),
                  (std::vector<int> {2027, 1, 1, 0, 0, 5}));
        fixed.set(*Clock::parse("2027-03-01T02:30"));
        // No step lies between setting and reading, so the two must agree to the second.
        EXPECT_EQ(Clock::nowSeconds(), Clock::toSeconds(*Clock::parse("2027-03-01T02:30")));
        EXPECT_TRUE(Clock::fixed());
    }
    // The clock is a local of this test, so the pointer must not stay behind for the next one.
    Services::get().clock = nullptr;
    EXPECT_FALSE(Clock::fixed());
    // The two readings are taken one after the other and may fall on either side of a second's
    // turn, so a difference of 1 is allowed.
    EXPECT_LE(std::abs(Clock::nowSeconds() - Clock::machineSeconds()), 1) << "no clock installed: the machine's";
}

TEST(ClockLayer, ParsesOnlyRealDatesAndTimes)
{
    struct Case {
        const char* text;
        bool ok;
    };
    // The pairs mark the edges: 29 February exists in 2024 but not in 2023, hour 24, minute 60 and
    // second 60 are one too many, seconds may be left out but the time may not, and nothing may
    // follow it.
    const Case cases[] = {
        {"2024-02-29T10:00", true},   {"2024-02-29 10:00:59", true}, {"2023-02-29T10:00", false},
        {"2024-01-01T24:00", false},  {"2024-01-01T10:60", false},   {"2024-01-01T10:00:60", false},
        {"2024-01-01T10:00x", false}, {"2024-01-01", false},         {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Clock::parse(c.text).has_value(), c.ok) << c.text;
    // There and back through the calendar fields must not lose a second; this value is the last
    // second of 2024 when counted in UTC.
    EXPECT_EQ(Clock::toSeconds(Clock::fromSeconds(1735689599)), 1735689599);
}

// =============================================================================================
// Desktop layers
// =============================================================================================

// A screen that only notes what it was asked to show and take away.
struct NotedScreen : HouseAdScreen {
    // Notes the calls in order and never reports an end by itself, so each test decides when and
    // how an ad finishes.
    std::vector<AdFormat> presented, dismissed;
    DesktopAdProvider* from = nullptr;
    void present(AdFormat format, DesktopAdProvider& network) override
    {
        presented.push_back(format);
        from = &network;
    }
    void dismiss(AdFormat format) override { dismissed.push_back(format); }
};

// Drops format and detail, so a whole course of events can be compared as one list.
std::vector<AdEvent> eventsOf(const std::vector<AdNotice>& notices)
{
    std::vector<AdEvent> out;
    for (const AdNotice& n : notices)
        out.push_back(n.event);
    return out;
}

TEST(DesktopAds, ALoadAnswersAfterItsLoadTimeAndFillsAsConfigured)
{
    struct Case {
        const char* name;
        int fillPercent;
        bool offline;
        bool fills;
        const char* detail;
    };
    const Case cases[] = {
        {"always fills", 100, false, true, ""},
        {"never fills", 0, false, false, "no fill"},
        {"no network", 100, true, false, "no network"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopAdProvider ads({.fillPercent = c.fillPercent, .loadSeconds = 1, .offline = c.offline});
        NotedScreen screen;
        ads.setScreen(&screen);
        std::vector<AdNotice> notices;
        ads.setListener([&](const AdNotice& n) { notices.push_back(n); });
        for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::RewardedVideo, AdFormat::AppOpen})
            ads.load(f);
        // Half a second falls short of the one-second load; the poll of 1.0 further down reaches
        // it.
        ads.poll(0.5);
        EXPECT_TRUE(notices.empty()) << "still loading half way";
        // Asked for while the video is still loading, so it fails. The failure is queued during
        // this call and handed over in the next poll.
        ads.show(AdFormat::RewardedVideo);
        EXPECT_TRUE(notices.empty()) << "answers come in the frame's poll, not inside the call";
        ads.poll(1.0);
        // One refused show and four load answers. The refusal comes first because it was queued
        // before the loads were done.
        ASSERT_EQ(notices.size(), 5u);
        EXPECT_EQ(notices[0].event, AdEvent::FailedToShow) << "shown before it had loaded";
        for (size_t i = 1; i < 5; ++i) {
            EXPECT_EQ(notices[i].event, c.fills ? AdEvent::Loaded : AdEvent::FailedToLoad);
            EXPECT_EQ(notices[i].detail, c.detail);
        }
        // A load that was not filled must leave nothing that could be shown.
        EXPECT_EQ(ads.loaded(AdFormat::RewardedVideo), c.fills);
        // The early show has to be turned away before it reaches the screen, in each of the three
        // cases.
        EXPECT_TRUE(screen.presented.empty());
    }
}

TEST(DesktopAds, AVideoPaysOnlyWhenTheScreenReportsItPlayedToItsEnd)
{
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "closed early");
        DesktopAdProvider ads({.fillPercent = 100, .loadSeconds = 0});
        NotedScreen screen;
        ads.setScreen(&screen);
        std::vector<AdNotice> notices;
        ads.setListener([&](const AdNotice& n) { notices.push_back(n); });
        ads.load(AdFormat::RewardedVideo);
        // A load time of 0 still needs a poll to finish, and nothing can be shown before that.
        ads.poll(0);
        ads.show(AdFormat::RewardedVideo);
        // The screen is asked within show() itself, with no poll between; just the notices wait
        // for the next one.
        ASSERT_EQ(screen.presented, std::vector<AdFormat> {AdFormat::RewardedVideo});
        EXPECT_EQ(screen.from, &ads);
        EXPECT_TRUE(ads.showing(AdFormat::RewardedVideo));
        EXPECT_FALSE(ads.loaded(AdFormat::RewardedVideo)) << "a shown ad is used up";
        // The provider does not know how much was watched. The screen reports it, and that flag
        // alone decides on the reward.
        ads.finished(AdFormat::RewardedVideo, watched);
        ads.finished(AdFormat::RewardedVideo, watched); // a second report of the same end counts nothing
        ads.poll(1);
        // Watched gives Loaded, Shown, Rewarded, Closed; closed early gives the same without
        // Rewarded. The reward has to come before the close.
        std::vector<AdEvent> expected {AdEvent::Loaded, AdEvent::Shown};
        if (watched)
            expected.push_back(AdEvent::Rewarded);
        expected.push_back(AdEvent::Closed);
        EXPECT_EQ(eventsOf(notices), expected);
    }
}

TEST(DesktopAds, NothingShowsWithoutAScreenAndABannerIsTakenAwayByHide)
{
    DesktopAdProvider ads({.fillPercent = 100, .loadSeconds = 0});
    std::vector<AdNotice> notices;
    ads.setListener([&](const AdNotice& n) { notices.push_back(n); });
    ads.load(AdFormat::Interstitial);
    ads.load(AdFormat::Banner);
    // Both loads finish here, before a screen is set, so loading does not depend on having one.
    ads.poll(0);
    ads.show(AdFormat::Interstitial);
    ads.poll(0);
    EXPECT_EQ(notices.back().event, AdEvent::FailedToShow) << "no screen to draw on";
    // A refused show does not use the ad up, and the same interstitial is shown further down
    // without a new load.
    EXPECT_TRUE(ads.loaded(AdFormat::Interstitial)) << "still there for a later show";

    NotedScreen screen;
    ads.setScreen(&screen);
    ads.show(AdFormat::Banner);
    ads.hide(AdFormat::Banner);
    EXPECT_EQ(screen.dismissed, std::vector<AdFormat> {AdFormat::Banner});
    EXPECT_FALSE(ads.showing(AdFormat::Banner));
    // Hands over what the banner left in the queue, so that the clearing below removes it and the
    // last check sees the interstitial alone.
    ads.poll(0);
    // An interstitial on screen when the screen goes away ends unwatched.
    ads.show(AdFormat::Interstitial);
    notices.clear();
    // Taking the screen away must end the ad that is on it, or the game would wait for a close
    // that can no longer be reported.
    ads.setScreen(nullptr);
    ads.poll(1);
    // Shown was still queued when the list was cleared, so it arrives here together with Closed,
    // and there is no Rewarded between them.
    EXPECT_EQ(eventsOf(notices), (std::vector<AdEvent> {AdEvent::Shown, AdEvent::Closed}));
}

TEST(DesktopNotificationsLayer, PermissionGrantedAndNoPushServiceAnsweredInThePoll)
{
    DesktopNotifications n;
    // Empty until answered, which tells "no answer yet" apart from a refusal.
    std::optional<PermissionAnswer> permission;
    std::optional<PushAvailability> push;
    n.requestPermission("android.permission.POST_NOTIFICATIONS", [&](PermissionAnswer a) { permission = a; });
    n.registerPush({}, [&](PushAvailability a) { push = a; });
    // Neither callback may run inside the call that registered it; both wait for the poll.
    EXPECT_FALSE(permission || push);
    n.poll();
    EXPECT_EQ(permission, PermissionAnswer::Granted);
    EXPECT_EQ(push, PushAvailability::Unavailable);
}

TEST(DesktopSystem, DescribesTheMachineAndQuitsLikeClosingTheWindow)
{
    // Made without a back end, which is why opening an address must fail below.
    DesktopSystemServices system(nullptr);
    std::string os = system.osDescription();
    auto slash = os.find(" / ");
    ASSERT_NE(slash, std::string::npos) << os;
    // Something must stand in front of the separator, so an empty system name fails.
    EXPECT_GT(slash, 0u);
    EXPECT_FALSE(system.deviceModel().empty());
    EXPECT_EQ(system.appVersion(), SPOTDIFF_VERSION);
    EXPECT_FALSE(system.openUrl("http://127.0.0.1/")) << "no window system to hand it to";

    // The quit request is kept in one object shared by the whole process. It is cleared before, so
    // an earlier request cannot pass for this one, and again after, so later tests do not see it.
    Input::instance().clearQuit();
    system.quit();
    EXPECT_TRUE(Input::instance().quitRequested());
    Input::instance().clearQuit();
}

TEST(DesktopReview, LaunchingOpensTheStorePageAndWithoutOneBothStepsFail)
{
    struct Case {
        std::string storePage;
        bool opens;
    };
    for (const Case& c : {Case {"https://store.example/spotdiff", true}, Case {"", false}}) {
        SCOPED_TRACE(c.storePage);
        // Writes addresses down and opens nothing, so no browser starts during the test.
        test::RecordingSystemServices system;
        DesktopReviewClient review(system, c.storePage);
        std::vector<bool> answers;
        review.requestReviewFlow([&](Status s) { answers.push_back(s.ok()); });
        review.launchReviewFlow([&](Status s) { answers.push_back(s.ok()); });
        // Both steps have been asked for, but their answers are held until the poll, so a caller
        // is never called back in the middle of its own request.
        EXPECT_TRUE(answers.empty());
        review.poll();
        // One poll answers both steps, and without a store page the request fails as well as the
        // launch, so the game learns of it at the first step.
        EXPECT_EQ(answers, (std::vector<bool> {c.opens, c.opens}));
        // A single entry shows that the two steps together open the page once; with no page,
        // nothing is handed to the system at all.
        EXPECT_EQ(system.openedUrls, c.opens ? std::vector<std::string> {c.storePage} : std::vector<std::string> {});
    }
}

} // namespace
} // namespace spotdiff
