// Rewarded videos on the ad provider layer: what the player gets for a video watched to the end,
// closed early, not filled or still loading, and a locked difficult level bought with one.
#include "ProgressFixture.h"

#include "progress/GameManager.h"

#include <gtest/gtest.h>

namespace spotdiff::test {
namespace {

using Viewer = RecordingAdProvider::Viewer;
using Prefs = std::map<std::string, std::variant<int, std::string>>;

GameManager& gm() { return *GameManager::Instance; }

// Opens the more-coins popup and asks for its video.
void offerCoinsVideo(GameHarness& h)
{
    // The popup may or may not still be open from an earlier offer, so it is opened only when
    // missing. That lets a test call this helper several times in a row.
    if (!h.isShown("MoreCoinsPopup"))
        gm().btnMoreCoins();
    // A failed assertion here leaves just this helper. The calling test carries on, and its own
    // checks will then fail as well.
    ASSERT_TRUE(h.tap("btnAdMoreCoins"));
}

TEST(RewardedVideo, PaysOnlyWhenWatchedToTheEndAndSaysSoWhenThereIsNone)
{
    struct Case {
        const char* name;
        bool fill;
        Viewer viewer;
        int coins;        // paid
        bool noAdsShown;  // "No ads available!" on the message panel
    };
    const Case cases[] = {
        {"watched to the end", true, Viewer::WatchToEnd, 20, false},
        {"closed early", true, Viewer::CloseEarly, 0, false},
        {"no fill", false, Viewer::WatchToEnd, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HarnessOptions o;
        // Whether ads fill is decided before the game boots, because the constructor also runs the
        // splash, and the first videos are requested by then. The viewer's behaviour matters once
        // a video is shown, so it can be set afterwards.
        o.ads.fill = c.fill;
        GameHarness h(o);
        h.ads().viewer = c.viewer;
        // Loads made during launch are already counted here. A higher number at the end means that
        // a new request followed the offer, whether the video was watched, closed early or never
        // available.
        int loadsBefore = h.ads().loads(AdFormat::RewardedVideo);
        int balance = h.prefs().getInt("TotalCoins");
        offerCoinsVideo(h);
        h.frames(3);
        EXPECT_EQ(h.prefs().getInt("TotalCoins") - balance, c.coins);
        EXPECT_EQ(h.isShown("MessagePanel"), c.noAdsShown);
        if (c.noAdsShown) {
            EXPECT_EQ(h.text("MessageText"), "No ads available!");
        }
        EXPECT_EQ(h.ads().shows(AdFormat::RewardedVideo), c.fill ? 1 : 0);
        EXPECT_GT(h.ads().loads(AdFormat::RewardedVideo), loadsBefore) << "the next video is asked for";
    }
}

TEST(RewardedVideo, NothingIsPaidWhileItPlaysAndTheNextOneLoadsAfterIt)
{
    GameHarness h;
    // Stay keeps the video on screen until finish is called, so the ten seconds below pass with it
    // still showing. Time alone must not pay out.
    h.ads().viewer = Viewer::Stay;
    int balance = h.prefs().getInt("TotalCoins");
    offerCoinsVideo(h);
    h.seconds(10);
    EXPECT_TRUE(h.ads().showing(AdFormat::RewardedVideo));
    EXPECT_EQ(h.prefs().getInt("TotalCoins"), balance);
    h.ads().finish(AdFormat::RewardedVideo, true);
    h.frames(2);
    EXPECT_EQ(h.prefs().getInt("TotalCoins"), balance + 20);
    EXPECT_TRUE(h.ads().loaded(AdFormat::RewardedVideo)) << "reloaded once it closed";

    h.ads().viewer = Viewer::WatchToEnd;
    offerCoinsVideo(h);
    h.frames(2);
    // Measured from the balance at the start: two videos at 20 coins make 40. Had the first reward
    // been paid again when the second video ended, this would read 60.
    EXPECT_EQ(h.prefs().getInt("TotalCoins"), balance + 40) << "each video pays once";
}

TEST(RewardedVideo, AVideoStillLoadingIsNotThereYet)
{
    HarnessOptions o;
    o.ads.loadSeconds = 4; // asked for at the end of the splash
    GameHarness h(o);
    int balance = h.prefs().getInt("TotalCoins");
    offerCoinsVideo(h);
    h.frames(2);
    EXPECT_EQ(h.text("MessageText"), "No ads available!");
    EXPECT_EQ(h.prefs().getInt("TotalCoins"), balance);
    // The message is dismissed before time moves on, so the second offer starts without the first
    // one's panel in the way.
    gm().HideMessagePanel();

    // The load began at the end of the splash, so part of its 4 seconds had passed before the
    // first offer. Another 4 seconds therefore completes it with a margin.
    h.seconds(4);
    offerCoinsVideo(h);
    h.frames(2);
    EXPECT_EQ(h.prefs().getInt("TotalCoins"), balance + 20);
}

TEST(RewardedVideo, ALockedDifficultLevelStaysLockedWithoutAWatchedVideo)
{
    struct Case {
        const char* name;
        bool fill;
        Viewer viewer;
        bool opens;
    };
    const Case cases[] = {
        {"watched", true, Viewer::WatchToEnd, true},
        {"closed early", true, Viewer::CloseEarly, false},
        {"no fill", false, Viewer::WatchToEnd, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelFixture levels({11});
        HarnessOptions o = levels.options();
        o.ads.fill = c.fill;
        GameHarness h(o);
        h.ads().viewer = c.viewer;
        h.tap("btnPlay");
        ASSERT_TRUE(h.tap("btnLevel11"));
        h.seconds(0.2f);
        // The stored unlock and the opened gameplay panel must agree. A level that opened without
        // being saved as unlocked, or the reverse, fails one of these two lines.
        EXPECT_EQ(h.prefs().getInt("LevelLocked_11") == 5, c.opens);
        EXPECT_EQ(h.isShown("GameplayPanel"), c.opens);
        // text gives an empty string when the label is not shown, so the comparison also works
        // without a panel. It is written as an equality so that closing a video early must not
        // claim that no ads exist.
        EXPECT_EQ(h.text("MessageText") == "No ads available!", !c.fill);
    }
}

TEST(RewardedVideo, WithoutAVideoTheInterstitialOrTheSecondNetworkStandsIn)
{
    struct Case {
        const char* name;
        bool interstitialFills;
        bool secondNetworkFills;
        bool watched; // how the stand-in ends
        int coins;
    };
    const Case cases[] = {
        {"interstitial, closed", true, false, false, 20}, // an interstitial pays when it is closed
        {"second network, watched", false, true, true, 20},
        {"second network, closed early", false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HarnessOptions o;
        o.secondAds.fill = c.secondNetworkFills;
        GameHarness h(o);
        // The main network has booted with its default setup and may hold ads already. New
        // settings alone would leave those usable, so the loaded ads are expired after the fill is
        // changed, and the interstitial is then requested afresh under its new setting.
        h.ads().setup(AdFormat::RewardedVideo, {.fill = false});
        h.ads().setup(AdFormat::Interstitial, {.fill = c.interstitialFills});
        h.ads().expire(AdFormat::RewardedVideo);
        h.ads().expire(AdFormat::Interstitial);
        h.ads().load(AdFormat::Interstitial);
        h.frames(1);
        h.ads().viewer = Viewer::Stay;
        h.secondAds().viewer = Viewer::Stay;
        int balance = h.prefs().getInt("TotalCoins");
        offerCoinsVideo(h);
        h.frames(2);
        EXPECT_FALSE(h.isShown("MoreCoinsPopup")) << "the offer closes while the stand-in plays";
        EXPECT_FALSE(h.isShown("MessagePanel"));
        AdFormat standIn = c.interstitialFills ? AdFormat::Interstitial : AdFormat::RewardedVideo;
        RecordingAdProvider& network = c.interstitialFills ? h.ads() : h.secondAds();
        ASSERT_TRUE(network.showing(standIn));
        EXPECT_EQ(h.prefs().getInt("TotalCoins"), balance) << "nothing before it ends";
        // The first case passes false and still expects 20 coins, because an interstitial has no
        // watched-to-the-end condition. For the second network the same false means 0.
        network.finish(standIn, c.watched);
        h.frames(2);
        EXPECT_EQ(h.prefs().getInt("TotalCoins") - balance, c.coins);
    }
}

TEST(RewardedVideo, SwitchedOffOrInTheTutorialAnOfferDoesNothingAtAll)
{
    struct Case {
        const char* name;
        Prefs prefs;
        bool tutorial;
    };
    const Case cases[] = {
        {"videos off", {{"ShowRewardedVideo", std::string("False")}}, false},
        {"all ads off", {{"ShowAds", std::string("true")}}, false},
        {"tutorial", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HarnessOptions o;
        // These values are written after the boot but before the splash runs, so the game starts
        // without them and finds them changed once its frames begin.
        o.remotePrefs = c.prefs;
        o.ads.fill = false; // with the ads on this would say "No ads available!"
        GameHarness h(o);
        // Set once the splash is over, so it affects the offer and not the launch.
        gm().isTutorial = c.tutorial;
        int balance = h.prefs().getInt("TotalCoins");
        offerCoinsVideo(h);
        h.frames(3);
        EXPECT_FALSE(h.isShown("MessagePanel"));
        EXPECT_TRUE(h.isShown("MoreCoinsPopup")) << "the offer stays open";
        // With no fill this count would be 0 even if the offer had gone ahead. The closed message
        // panel and the still open popup above are what tell a switched-off offer from a failed
        // one.
        EXPECT_EQ(h.ads().shows(AdFormat::RewardedVideo), 0);
        EXPECT_EQ(h.prefs().getInt("TotalCoins"), balance);
        gm().isTutorial = false;
    }
}

} // namespace
} // namespace spotdiff::test
