// When interstitials appear: each trigger's counter against its remote threshold, the gate of the
// remote switches and the tutorial, the delays, and the triggers of real play (pause, resume,
// completion, the next-level button). An interstitial that is shown is counted on the provider.
#include "ProgressFixture.h"

#include "platform/GameObject.h"
#include "play/LevelHost.h"
#include "play/LevelInPlay.h"
#include "progress/GameManager.h"
#include "services/AdsManager.h"

#include <gtest/gtest.h>

namespace spotdiff::test {
namespace {

using Prefs = std::map<std::string, std::variant<int, std::string>>;

// Both helpers dereference the current instance unchecked, so they may be called only while a
// GameHarness is alive. They look it up on each call, so a case that builds a new harness gets
// that harness's objects and not stale ones.
GameManager& gm() { return *GameManager::Instance; }
AdsManager& ads() { return *AdsManager::Instance; }

// Counts the first provider only. An interstitial served by the second network does not appear
// here.
int interstitials(GameHarness& h) { return h.ads().shows(AdFormat::Interstitial); }

// Ties one AdsManager method to the counter and threshold keys it should use. Pause and resume
// each appear twice with the same method, because the level type at the moment of the call decides
// which pair of keys applies.
struct Trigger {
    const char* name;
    void (AdsManager::*call)();
    const char* counter;
    const char* threshold;
    bool daily; // the level in play is a daily challenge
};
const Trigger kComplete {"complete", &AdsManager::showInterstitalOnComplete, "InterCounterComplete", "Number_of_level_complete", false};
const Trigger kNext {"next", &AdsManager::showInterstitalOnCompleteNextButton, "InterCounterCompleteNextButton",
                     "NumberOfLevelCompleteNextButton", false};
const Trigger kFail {"fail", &AdsManager::showInterstitalOnFail, "InterCounterFail", "Number_of_level_fail", false};
const Trigger kPause {"pause", &AdsManager::showInterstitalOnPause, "InterCounterPause", "Number_of_pause", false};
const Trigger kPauseDC {"pause, daily", &AdsManager::showInterstitalOnPause, "InterCounterPauseDC",
                        "Number_of_pause_DailyChallenge", true};
const Trigger kResume {"resume", &AdsManager::showInterstitalOnResume, "InterCounterResume", "NumberOfResume", false};
const Trigger kResumeDC {"resume, daily", &AdsManager::showInterstitalOnResume, "InterCounterResumeDC",
                         "NumberOfResumeDailyChallenge", true};

TEST(AdPacing, EachTriggerShowsEveryNthTimeItsThresholdSays)
{
    struct Case {
        const Trigger& trigger;
        int threshold;
        int storedCount; // the counter before the first call
        int calls;
        int shows;
        int countAfter;
    };
    // With threshold 2 and a stored count of 0, three daily resumes go 1, then 2, which shows the
    // ad and resets the count, then 1 again: one show and a count of 1. The pause row starts at 1,
    // so its single call reaches 2 and shows at once.
    const Case cases[] = {
        {kComplete, 1, 0, 3, 3, 0},
        {kComplete, 3, 0, 7, 2, 1},  // the 3rd and the 6th
        {kNext, 2, 0, 4, 2, 0},
        {kFail, 1, 0, 2, 2, 0},
        {kPause, 2, 1, 1, 1, 0},     // the count survives from before
        {kPauseDC, 1, 0, 2, 2, 0},
        {kResume, 3, 0, 2, 0, 2},
        {kResumeDC, 2, 0, 3, 1, 1},
        {kFail, 0, 0, 3, 0, 0},      // 0 or less: never
        {kResume, -1, 0, 3, 0, 0},
        {kComplete, 2, 4, 1, 0, 0},  // lowered below the count: 5 is not 2, and the count goes back to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.trigger.name) + ", threshold " + std::to_string(c.threshold) + ", " +
                     std::to_string(c.calls) + " calls");
        HarnessOptions o;
        // The threshold and the starting count are both in place before the harness starts, so the
        // first call already works with them.
        o.remotePrefs = Prefs {{c.trigger.threshold, c.threshold}, {c.trigger.counter, c.storedCount}};
        GameHarness h(o);
        // The level type is set after start-up and before the first call, since the pause and
        // resume triggers choose their counter by it.
        gm().leveltype = c.trigger.daily ? "DailyChallenge" : "Internal";
        for (int i = 0; i < c.calls; ++i) {
            (ads().*c.trigger.call)();
            h.seconds(4); // past the longest delay
        }
        EXPECT_EQ(interstitials(h), c.shows);
        EXPECT_EQ(h.prefs().getInt(c.trigger.counter), c.countAfter);
        // A daily challenge counts only its own counter, any other level only the other one.
        if (&c.trigger == &kPauseDC || &c.trigger == &kPause) {
            EXPECT_EQ(h.prefs().getInt(c.trigger.daily ? "InterCounterPause" : "InterCounterPauseDC"), 0);
        }
    }
}

TEST(AdPacing, TheSwitchesAndTheTutorialHoldBackTheAdButTheCounterStillCounts)
{
    struct Case {
        const char* name;
        std::string showAds;
        std::string showInterstital;
        bool tutorial;
        bool shown;
    };
    // Both switches must hold exactly "True". Lower case and empty text count as off, and the
    // tutorial holds the ad back even when both switches are on.
    const Case cases[] = {
        {"both on", "True", "True", false, true},
        {"lower case", "True", "true", false, false},
        {"interstitials off", "True", "False", false, false},
        {"empty", "True", "", false, false},
        {"all ads off", "False", "True", false, false},
        {"tutorial", "True", "True", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HarnessOptions o;
        // The threshold of 2 makes the two failures below come due exactly once, on the second
        // call.
        o.remotePrefs = Prefs {{"ShowAds", c.showAds}, {"ShowInterstital", c.showInterstital}, {"Number_of_level_fail", 2}};
        GameHarness h(o);
        gm().isTutorial = c.tutorial;
        for (int i = 0; i < 2; ++i) {
            ads().showInterstitalOnFail();
            h.seconds(1);
        }
        // The event request has no counter of its own here but passes the same gate. An open gate
        // therefore gives two shows, one from the failures and one from this call, and a closed
        // gate gives none.
        ads().ShowInterstitalForEvent(0.5f);
        h.seconds(1);
        EXPECT_EQ(interstitials(h), c.shown ? 2 : 0);
        EXPECT_EQ(h.prefs().getInt("InterCounterFail"), 0) << "reset when it came due, shown or not";
        gm().isTutorial = false;
    }
}

TEST(AdPacing, EachRequestWaitsItsDelayAndTheGateIsReadWhenTheRequestIsMade)
{
    struct Case {
        const char* name;
        std::function<void()> request;
        float delay;
    };
    const Case cases[] = {
        {"completion", [] { ads().showInterstitalOnComplete(); }, 3.5f},
        {"daily completion", [] { ads().showInterstitalOnCompleteDC(); }, 3.5f},
        {"failure", [] { ads().showInterstitalOnFail(); }, 0.5f},
        {"event completion", [] { ads().ShowInterstitalForEvent(2); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case starts the counters and the show count from zero. It must
        // exist before the request runs, because the lambda reaches the ads object through the
        // current instance.
        GameHarness h;
        c.request();
        // The two waits bracket the delay. For 3.5 s there must be nothing at 3.4 s and exactly
        // one ad at 3.6 s, so an ad that comes early fails as surely as one that comes late.
        h.seconds(c.delay - 0.1f);
        EXPECT_EQ(interstitials(h), 0);
        h.seconds(0.2f);
        EXPECT_EQ(interstitials(h), 1);
    }
    // A completion in the tutorial that ends before the request is made still shows nothing:
    // the gate is read 3 s after the completion, not at it.
    GameHarness h;
    // The completion happens at 0 s in the tutorial, which ends at 2 s. The gate is read at 3 s
    // and is open by then, the ad follows at 3.5 s, and the check at 4 s finds it.
    gm().isTutorial = true;
    ads().showInterstitalOnComplete();
    h.seconds(2);
    gm().isTutorial = false;
    h.seconds(2);
    EXPECT_EQ(interstitials(h), 1);
}

TEST(AdPacing, ANotLoadedInterstitialFallsBackToTheSecondNetwork)
{
    HarnessOptions o;
    // The first provider never has an ad to give while the second one does, so the request can
    // only be met by falling back.
    o.ads.fill = false;
    o.secondAds.fill = true;
    GameHarness h(o);
    ads().showInterstitalOnFail();
    h.seconds(1);
    EXPECT_EQ(h.ads().shows(AdFormat::Interstitial), 0);
    EXPECT_EQ(h.secondAds().shows(AdFormat::Interstitial), 1);
    // One load would be just the initial request, so more than one proves that the first provider
    // was asked again after it came up empty.
    EXPECT_GT(h.ads().loads(AdFormat::Interstitial), 1) << "asked for again";
}

TEST(AdPacing, PlayPausesResumesCompletionsAndNextEachAskOnce)
{
    // Level 1 is played and the next button needs a further level to open, so the fixture holds
    // more than one.
    LevelFixture levels({1, 2, 3});
    HarnessOptions o = levels.options();
    o.prefs = Prefs {{"isRated", 5}}; // no rating prompt in the way
    GameHarness h(o);
    ASSERT_TRUE(h.tap("btnPlay"));
    ASSERT_TRUE(h.tap("btnLevel1"));
    h.seconds(1.6f);
    ASSERT_TRUE(h.isShown("GameplayPanel"));

    h.key("Escape");
    ASSERT_TRUE(h.isShown("ExitLevelPanel"));
    h.seconds(0.6f);
    EXPECT_EQ(interstitials(h), 1) << "pause";
    ASSERT_TRUE(h.tap("cancelExitLevel"));
    h.seconds(0.6f);
    EXPECT_EQ(interstitials(h), 2) << "resume";

    h.tap("0_0");
    // 3.4 s stays just short of the completion delay, and the 0.5 s below carries the clock to 3.9
    // s, past it. The panel is up well before its ad.
    h.seconds(3.4f);
    ASSERT_TRUE(h.isShown("LevelCompletePanel"));
    EXPECT_EQ(interstitials(h), 2) << "not before its 3.5 s";
    h.seconds(0.5f);
    EXPECT_EQ(interstitials(h), 3) << "completion";
    ASSERT_TRUE(h.tap("btnNext"));
    h.seconds(0.6f);
    EXPECT_EQ(interstitials(h), 4) << "next";
    EXPECT_TRUE(h.isShown("GameplayPanel"));
}

TEST(AdPacing, EventLevelsAskEveryThirdTimeCountingCompletionsAndFailuresTogether)
{
    HarnessOptions o;
    o.remotePrefs = Prefs {{"Number_of_level_complete", 0}}; // only the event's own counter asks
    GameHarness h(o);
    // No level is opened or played: the current level object is only labelled as an event level
    // and the host is told the outcomes directly, so no time passes except the waits written here.
    LevelInPlay& level = *LevelInPlay::current();
    level.leveltype = "Event";
    level.currentEventName = "Winter";
    auto& host = static_cast<LevelHost&>(gm());
    host.levelCompleted(level);
    host.levelFailed(level);
    // Two outcomes are one short of the third. Three seconds is longer than both event delays, so
    // a count of zero means that no ad was requested, not that one is still pending.
    h.seconds(3);
    EXPECT_EQ(interstitials(h), 0);
    EXPECT_EQ(h.prefs().getInt("EventAdCounter"), 2);
    // The outcome that completes the three decides the delay: 0.5 s after a failure, and 2 s after
    // a completion as in the loop further down.
    host.levelFailed(level); // the third: after 0.5 s
    h.seconds(0.4f);
    EXPECT_EQ(interstitials(h), 0);
    h.seconds(0.2f);
    EXPECT_EQ(interstitials(h), 1);
    EXPECT_EQ(h.prefs().getInt("EventAdCounter"), 0);
    EXPECT_EQ(h.prefs().getInt("InterCounterFail"), 0) << "an event's failure counts only the event's counter";
    // The counter was reset to 0 by the ad above, so three more completions are needed. They come
    // in the same instant, and the delay runs from the third.
    for (int i = 0; i < 3; ++i)
        host.levelCompleted(level); // the third: after 2 s
    h.seconds(1.9f);
    EXPECT_EQ(interstitials(h), 1);
    h.seconds(0.2f);
    EXPECT_EQ(interstitials(h), 2);
}

TEST(AdPacing, TheBackKeyUnderAnInterstitialLeavesTheGameAlone)
{
    LevelFixture levels({1});
    GameHarness h(levels.options());
    // The ad stays up until the test finishes it, which leaves time to press the back key while it
    // is showing.
    h.ads().viewer = RecordingAdProvider::Viewer::Stay;
    ASSERT_TRUE(h.tap("btnPlay"));
    ASSERT_TRUE(h.tap("btnLevel1"));
    h.seconds(1.6f);
    ads().ShowInterstital();
    h.seconds(0.6f);
    ASSERT_TRUE(h.ads().showing(AdFormat::Interstitial));
    h.key("Escape");
    h.frames(1);
    EXPECT_FALSE(h.isShown("ExitLevelPanel"));
    h.ads().finish(AdFormat::Interstitial, false);
    h.frames(2);
    // The same key pressed after the ad has ended opens the exit panel. This shows that the ad was
    // what blocked the first press, and that the ignored press was not kept for later.
    h.key("Escape");
    h.frames(1);
    EXPECT_TRUE(h.isShown("ExitLevelPanel"));
}

TEST(AdPacing, ARatingPromptTakesThePlaceOfTheCompletionsInterstitial)
{
    LevelFixture levels({1});
    GameHarness h(levels.options());
    ASSERT_TRUE(h.tap("btnPlay"));
    ASSERT_TRUE(h.tap("btnLevel1"));
    completeOpenLevel(h);
    ASSERT_TRUE(h.isShown("RatePanel")) << "the first completion of a player who has not rated";
    // Four seconds is past the 3.5 s a completion's ad would take, so an ad that was only delayed
    // would have appeared by now.
    h.seconds(4);
    EXPECT_EQ(interstitials(h), 0);
    EXPECT_EQ(h.prefs().getInt("InterCounterComplete"), 0) << "not counted either";
}

TEST(AdPacing, TheLevelCompleteScreenShowsOnePromotionPicture)
{
    LevelFixture levels({1});
    GameHarness h(levels.options());
    ASSERT_TRUE(h.tap("btnPlay"));
    ASSERT_TRUE(h.tap("btnLevel1"));
    completeOpenLevel(h);
    ASSERT_TRUE(h.isShown("LevelCompletePanel"));
    // Exactly one of the three pictures may be visible, but which one is left open, so the test
    // does not depend on how it is chosen.
    int shown = 0;
    for (GameObject* picture : gm().FakeAds)
        shown += picture->isShown() ? 1 : 0;
    EXPECT_EQ(gm().FakeAds.size(), 3u);
    EXPECT_EQ(shown, 1);
}

} // namespace
} // namespace spotdiff::test
