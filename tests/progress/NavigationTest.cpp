// The way a player moves between the screens, and the back key on each of them.
#include "ProgressFixture.h"

#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "progress/GameManager.h"

#include <gtest/gtest.h>

namespace spotdiff::test {
namespace {

// The tests play through the screens as a player would and check after each move which panel
// shows, what was stored and which level was chosen. Levels are finished through
// completeOpenLevel, after which a rating panel may show and is closed before Next or a restart.
// Every case starts from a fresh GameHarness, which opens on the main menu unless the splash is
// asked for, so no panel or stored value carries over. Some moves call GameManager directly
// instead of tapping a button.
TEST(Navigation, SplashToLevelTenNextSkipsElevenThenBackHome)
{
    // Level 11 is left out because Next is expected to pass over it.
    LevelFixture levels({10, 12});
    HarnessOptions o = levels.options();
    o.skipSplash = false;
    GameHarness h(o);
    EXPECT_TRUE(h.isShown("SplashScene"));
    h.seconds(5.1f);
    EXPECT_FALSE(h.isShown("SplashScene"));
    EXPECT_TRUE(h.isShown("MainMenu"));
    EXPECT_EQ(h.text("CoinTextMain"), "50");

    ASSERT_TRUE(h.tap("btnPlay"));
    EXPECT_FALSE(h.isShown("MainMenu"));
    EXPECT_TRUE(h.isShown("LevelSelection"));
    ASSERT_TRUE(h.tap("btnLevel10"));
    EXPECT_TRUE(h.isShown("GameplayPanel"));
    EXPECT_FALSE(h.isShown("LevelSelection"));
    EXPECT_EQ(h.prefs().getInt("CurrentLevel"), 10);
    // The index is one less than the level number, so level 10 gives 9. CurrentLevel keeps the
    // number itself.
    EXPECT_EQ(GameManager::Instance->selectedlevel, 9) << "a built-in level hands its table index to the set-up";

    completeOpenLevel(h);
    ASSERT_TRUE(h.isShown("LevelCompletePanel"));
    EXPECT_EQ(h.prefs().getInt("LevelCompleted_10"), 5);
    // The first launch gives 50 coins and finishing this level adds 10.
    EXPECT_EQ(h.prefs().getInt("TotalCoins"), 60);
    if (h.isShown("RatePanel"))
        h.tap("btnRatePanelClose");

    ASSERT_TRUE(h.tap("btnNext"));
    EXPECT_EQ(h.prefs().getInt("CurrentLevel"), 12) << "11 is skipped; the opener writes 12";
    EXPECT_EQ(h.prefs().getInt("LevelLocked_12"), 5);
    // Being passed over does not unlock 11: it is a difficult level, which still has to be opened
    // with a video.
    EXPECT_EQ(h.prefs().getInt("LevelLocked_11"), 0);
    EXPECT_TRUE(h.isShown("GameplayPanel"));
    EXPECT_EQ(h.text("LevelNumberTextGP").find("12") != std::string::npos, true);

    h.key("Escape");
    ASSERT_TRUE(h.isShown("ExitLevelPanel"));
    ASSERT_TRUE(h.tap("ExitLevel"));
    EXPECT_FALSE(h.isShown("GameplayPanel"));
    EXPECT_TRUE(h.isShown("LevelSelection"));
    EXPECT_TRUE(markShown(h, 10, "Completed"));
    // Level 10 is the only one completed among the 20 of its chapter, and the grid shows it as
    // soon as the player is back.
    EXPECT_EQ(h.text("CategoryCompleteCounter"), "1/20");
    ASSERT_TRUE(h.tap("btnBack"));
    EXPECT_TRUE(h.isShown("MainMenu"));
    EXPECT_FALSE(h.isShown("LevelSelection"));
    EXPECT_EQ(h.text("CoinTextMain"), "60");
}

TEST(Navigation, NextAfterADifficultLevelGoesToTheGrid)
{
    LevelFixture levels({11});
    HarnessOptions o = levels.options();
    // Unlocked in advance, so the tap opens the level without asking for a video first.
    o.prefs = {{"LevelLocked_11", 5}};
    GameHarness h(o);
    h.tap("btnPlay");
    h.tap("btnLevel11");
    completeOpenLevel(h);
    ASSERT_TRUE(h.isShown("LevelCompletePanel"));
    if (h.isShown("RatePanel"))
        h.tap("btnRatePanelClose");
    h.tap("btnNext");
    // No further level opens by itself after a difficult one, whereas Next from level 10 goes
    // straight on to 12.
    EXPECT_FALSE(h.isShown("GameplayPanel"));
    EXPECT_TRUE(h.isShown("LevelSelection"));
}

TEST(Navigation, RestartReopensTheSameBuiltInLevel)
{
    // Level 6 is present too, so a restart that wrongly moved on would open it and show up as
    // CurrentLevel 6 and index 5.
    LevelFixture levels({5, 6});
    GameHarness h(levels.options());
    h.tap("btnPlay");
    h.tap("btnLevel5");
    completeOpenLevel(h);
    if (h.isShown("RatePanel"))
        h.tap("btnRatePanelClose");
    GameManager::Instance->btnRestart();
    EXPECT_EQ(h.prefs().getInt("CurrentLevel"), 5);
    EXPECT_EQ(GameManager::Instance->selectedlevel, 4);
    EXPECT_TRUE(h.isShown("GameplayPanel"));
}

TEST(Navigation, HomeTabAsksDuringPlayAndDoesNothingAtHome)
{
    LevelFixture levels({3});
    GameHarness h(levels.options());
    // Called with the main menu showing, where there is no level to leave, so the menu must simply
    // stay.
    GameManager::Instance->btnMain();
    EXPECT_TRUE(h.isShown("MainMenu"));
    h.tap("btnPlay");
    h.tap("btnLevel3");
    GameManager::Instance->btnMain();
    EXPECT_TRUE(h.isShown("ExitLevelPanel"));
    EXPECT_TRUE(h.isShown("GameplayPanel"));
    h.tap("ExitLevel");
    EXPECT_TRUE(h.isShown("LevelSelection"));
}

// The back key, case by case: what shows, what Escape does.
TEST(BackKey, FollowsTheScreenThatShows)
{
    LevelFixture levels({4});
    {
        GameHarness h(levels.options());
        h.key("Escape");
        EXPECT_TRUE(h.isShown("LeaveGamePanel")) << "main menu alone: asks to quit";
    }
    for (const char* popup : {"MessagePanel", "SettingsMain"}) {
        SCOPED_TRACE(popup);
        GameHarness h(levels.options());
        // Wrapped in a string because comparing two char pointers would compare addresses, not
        // text.
        if (std::string(popup) == "SettingsMain")
            h.tap("btnSettingsMain");
        else
            GameManager::Instance->showMessage("hello");
        h.key("Escape");
        // Only the quit question is ruled out here; whether Escape also closes the pop-up is left
        // open.
        EXPECT_FALSE(h.isShown("LeaveGamePanel"));
    }
    {
        GameHarness h(levels.options());
        h.tap("btnPlay");
        // Moves the list well away from its start, so that the return to 0 below proves a reset.
        GameManager::Instance->LevelsScroller->rect().anchoredPosition.y = 3000;
        h.key("Escape");
        EXPECT_TRUE(h.isShown("MainMenu")) << "level selection alone: back to the main menu";
        EXPECT_EQ(GameManager::Instance->LevelsScroller->rect().anchoredPosition.y, 0) << "and the list is back at its start";
        EXPECT_FALSE(h.isShown("LeaveGamePanel"));
    }
    {
        GameHarness h(levels.options());
        h.tap("btnPlay");
        h.tap("btnLevel4");
        h.key("Escape");
        EXPECT_TRUE(h.isShown("ExitLevelPanel")) << "game screen: asks to leave the level";
        h.key("Escape");
        EXPECT_TRUE(h.isShown("ExitLevelPanel")) << "a second Escape does nothing";
        EXPECT_TRUE(h.isShown("GameplayPanel"));
        h.tap("cancelExitLevel");
        EXPECT_FALSE(h.isShown("ExitLevelPanel"));
        EXPECT_TRUE(h.isShown("GameplayPanel"));
        // Cancelling must have left the level playable, since it is completed from here.
        completeOpenLevel(h);
        h.key("Escape");
        EXPECT_FALSE(h.isShown("ExitLevelPanel")) << "nothing over the level-complete panel";
        EXPECT_TRUE(h.isShown("LevelCompletePanel"));
    }
}

// A pop-up over the level selection or the events screen keeps Escape from changing the screen under it
// (where the pop-up would be left standing over the main menu) or from asking to quit past it.
TEST(BackKey, LeavesTheScreenAloneUnderItsPopUps)
{
    LevelFixture levels({4});
    struct Case {
        const char* name;
        bool onGrid;     // else on the main menu (the events screen's pop-ups lie over it)
        const char* popUp;
    };
    for (Case c : {Case {"message over the grid", true, "MessagePanel"},
                   Case {"unlock offer over the grid", true, "UnlockLevelPanel"},
                   Case {"event tutorial over the menu", false, "EventTutorialPanel"},
                   Case {"event awards over the menu", false, "EventAwardsPanel"}}) {
        SCOPED_TRACE(c.name);
        GameHarness h(levels.options());
        if (c.onGrid)
            h.tap("btnPlay");
        GameObject* popUp = h.scene().findIncludingInactive(c.popUp);
        ASSERT_NE(popUp, nullptr);
        // An object shows only when all its ancestors are active too, so the whole chain up to the
        // root is switched on. This puts up the events pop-ups without going through their screen.
        for (GameObject* o = popUp; o; o = o->parent())
            o->setActive(true);
        h.frames(1);
        h.key("Escape");
        EXPECT_TRUE(h.isShown(c.popUp));
        // For the two grid cases the level selection must still show; for the two menu cases it
        // must still be hidden.
        EXPECT_EQ(h.isShown("LevelSelection"), c.onGrid) << "the screen under the pop-up stays";
        EXPECT_FALSE(h.isShown("LeaveGamePanel"));
    }
}

TEST(Leaving, QuitAndStayOfTheLeaveGamePanel)
{
    GameHarness h;
    h.key("Escape");
    h.tap("LeaveGameNo");
    EXPECT_FALSE(h.isShown("LeaveGamePanel"));
    // The No button closed the panel, so a second Escape is needed to ask again.
    h.key("Escape");
    h.tap("btnExitGame");
    // The count covers the whole test: exactly 1 also proves that answering No did not ask the app
    // to close.
    EXPECT_EQ(h.system().quits, 1) << "the app is asked to close";
}

} // namespace
} // namespace spotdiff::test
