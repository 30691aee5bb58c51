// The screens work on the game screen: its settings panel, the dark theme there, leaving the
// tutorial, a level that cannot be opened, and lock bubbles under quick taps.
#include "ProgressFixture.h"

#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Layout.h"
#include "platform/Scene.h"
#include "platform/ScrollArea.h"
#include "platform/Text.h"
#include "play/Dragable.h"
#include "progress/GameManager.h"

#include <gtest/gtest.h>

namespace spotdiff::test {
namespace {

// The tests start a whole game in a GameHarness, drive it with taps, keys and simulated seconds,
// and then read back which panels show, what the preferences hold and what GameManager's public
// fields say. Most of them first name the levels they need in a LevelFixture, whose options the
// harness is built from, so any change to a level's positions comes before the harness.
// GameManager::Instance is taken only once a harness exists. The helper here also finds
// switched-off objects and gives false for a name that does not exist, so a false result means
// something only beside a true one for the same name.
bool active(GameHarness& h, const std::string& name)
{
    GameObject* o = h.scene().findIncludingInactive(name);
    return o && o->activeInHierarchy();
}

TEST(GameSettings, GearOpensTheSwitchesWhichFlipBothSettingsViews)
{
    LevelFixture levels({3});
    GameHarness h(levels.options());
    h.tap("btnPlay");
    ASSERT_TRUE(h.tap("btnLevel3"));
    EXPECT_FALSE(h.isShown("SettingsPanel"));
    ASSERT_TRUE(h.tap("btnSettings"));
    ASSERT_TRUE(h.isShown("SettingsPanel"));
    struct Case {
        const char* button;
        const char* key;
        const char* on; // the in-game indicator; the drawer's carries the suffix "Main"
        const char* off;
    };
    // The stored value is inverted: 0 means on and 1 means off. For Sound, the fresh store shows
    // SoundOn, the first tap writes 1 and shows SoundOff, and the second writes 0 and brings
    // SoundOn back.
    for (Case c : {Case {"btnSoundGame", "Sound", "SoundOn", "SoundOff"}, Case {"btnMusicGame", "Music", "MusicOn", "MusicOff"},
                   Case {"btnVibrationGame", "Vibration", "VibrationOn", "VibrationOff"}}) {
        SCOPED_TRACE(c.button);
        std::string onMain = std::string(c.on) + "Main", offMain = std::string(c.off) + "Main";
        EXPECT_TRUE(active(h, c.on));
        EXPECT_FALSE(active(h, c.off));
        ASSERT_TRUE(h.tap(c.button));
        EXPECT_EQ(h.prefs().getInt(c.key), 1);
        EXPECT_FALSE(active(h, c.on));
        EXPECT_TRUE(active(h, c.off));
        // activeSelf reads the indicator's own switch, so the check holds whether or not the
        // drawer around it is open.
        EXPECT_TRUE(h.scene().findIncludingInactive(offMain)->activeSelf()) << "the drawer follows";
        EXPECT_FALSE(h.scene().findIncludingInactive(onMain)->activeSelf());
        h.tap(c.button);
        EXPECT_EQ(h.prefs().getInt(c.key), 0);
        EXPECT_TRUE(active(h, c.on));
    }
    h.key("Escape");
    EXPECT_FALSE(h.isShown("ExitLevelPanel")) << "the back key does nothing over the settings";
    ASSERT_TRUE(h.tap("btnResumeGame"));
    EXPECT_FALSE(h.isShown("SettingsPanel"));
    EXPECT_TRUE(h.isShown("GameplayPanel"));
    // Resume has closed the panel, so it is opened again to show that the close button ends in the
    // same state.
    h.tap("btnSettings");
    ASSERT_TRUE(h.tap("btnSettingsClose"));
    EXPECT_FALSE(h.isShown("SettingsPanel"));
    EXPECT_TRUE(h.isShown("GameplayPanel"));
}

TEST(GameSettings, ClockStandsStillWhileTheyShow)
{
    LevelFixture levels({7});
    // A timed level gives the clock something to count down, here from 45.
    levels.setPositions(7, R"({"istimer":true,"time":45,"levelsData":[{"x":"0","y":"0"},{"x":"200","y":"100"}]})");
    GameHarness h(levels.options());
    h.tap("btnPlay");
    h.tap("btnLevel7");
    GameManager* gm = GameManager::Instance;
    h.seconds(1);
    h.tap("btnSettings");
    // Sampled once the settings are open, so that time played before they opened does not count
    // against the later equality check.
    float timer = gm->_timer;
    EXPECT_LT(timer, 45.f);
    h.seconds(2);
    EXPECT_EQ(gm->_timer, timer);
    h.tap("btnResumeGame");
    h.seconds(1);
    // The margin of 0.1 allows for frame rounding: a clock held at 44 must read below 43.1 after
    // one more second.
    EXPECT_LT(gm->_timer, timer - 0.9f);
}

TEST(GameSettings, MainMenuButtonAsksBeforeLeavingTheLevel)
{
    LevelFixture levels({3});
    GameHarness h(levels.options());
    h.tap("btnPlay");
    h.tap("btnLevel3");
    h.tap("btnSettings");
    ASSERT_TRUE(h.tap("btnHomeGame"));
    EXPECT_FALSE(h.isShown("SettingsPanel"));
    EXPECT_TRUE(h.isShown("ExitLevelPanel"));
    // Asking does not leave yet: the level stays up under the question until ExitLevel is tapped.
    EXPECT_TRUE(h.isShown("GameplayPanel"));
    h.tap("ExitLevel");
    EXPECT_FALSE(h.isShown("GameplayPanel"));
    EXPECT_TRUE(h.isShown("LevelSelection"));
}

// The game screen in both themes: the notch while playing and after the reset, and the icons that
// the level set-up makes.
TEST(Theme, GameScreenTakesTheStoredTheme)
{
    LevelFixture levels({3});
    for (int theme : {0, 1}) {
        SCOPED_TRACE(theme);
        HarnessOptions o = levels.options();
        // The theme has to be in the store before the harness starts, so each theme gets a game of
        // its own.
        o.prefs = {{"ThemeID", theme}};
        GameHarness h(o);
        Layout* layout = Layout::current();
        // The expected colour comes from the layout data: through paletteColor for theme 0, and
        // straight from the hex text under darkPalette for theme 1.
        auto colour = [&](const char* key) {
            if (theme == 0)
                return *layout->paletteColor(key);
            return *Color::fromHex(layout->values()["darkPalette"][key].get<std::string>());
        };
        h.tap("btnPlay");
        h.tap("btnLevel3");
        GameManager* gm = GameManager::Instance;
        Color notch = gm->TopNotch->image()->color;
        // In theme 0 the notch is white during play and takes its palette colour only after the
        // level is left. In theme 1 it has the dark palette's colour both times.
        EXPECT_EQ(notch, theme == 0 ? Color::white() : colour("TopNotchColor"));
        ASSERT_GT(gm->DiffIconParent->childCount(), 0u);
        EXPECT_EQ(gm->DiffIconParent->child(0)->image()->color, colour("iconEmpty"));
        h.key("Escape");
        h.tap("ExitLevel");
        EXPECT_EQ(gm->TopNotch->image()->color, colour("TopNotchColor"));
    }
}

TEST(Leaving, ExitAndHomeEndTheTutorialAndItsZoomStep)
{
    LevelFixture levels({1});
    for (bool viaHome : {false, true}) {
        SCOPED_TRACE(viaHome ? "home" : "exit");
        GameHarness h(levels.options());
        GameManager* gm = GameManager::Instance;
        // Checked first because the test writes and reads through this pointer below.
        ASSERT_NE(gm->_dragable, nullptr);
        h.tap("btnSettingsMain");
        ASSERT_TRUE(h.tap("btnTutorial"));
        ASSERT_TRUE(h.isShown("GameplayPanel"));
        EXPECT_TRUE(gm->isTutorial);
        gm->_dragable->tut = true; // the zoom step has been done
        // In the tutorial btnMain ends it with no confirming tap, while Escape only asks and needs
        // ExitLevel afterwards.
        if (viaHome)
            gm->btnMain();
        else
            h.key("Escape");
        if (!viaHome)
            h.tap("ExitLevel");
        EXPECT_FALSE(gm->isTutorial);
        EXPECT_FALSE(gm->_dragable->tut);
    }
}

TEST(Opening, MalformedBuiltInPositionsStopTheOpening)
{
    LevelFixture levels({6});
    // The text breaks off inside the first position, leaving the array and both objects unclosed,
    // so it cannot be parsed as JSON.
    levels.setPositions(6, R"({"istimer":false,"levelsData":[{"x":"0")");
    GameHarness h(levels.options());
    h.tap("btnPlay");
    h.tap("btnLevel6");
    EXPECT_FALSE(h.isShown("GameplayPanel"));
    EXPECT_TRUE(h.isShown("LevelSelection"));
    EXPECT_EQ(GameManager::Instance->leveltype, "") << "the opening stopped before the level type";
    EXPECT_EQ(h.text("MessageText"), "This level could not be opened.");
}

// The tutorial whose level cannot be opened leaves no tutorial state for the next level.
TEST(Opening, ATutorialThatCannotOpenEndsTheTutorial)
{
    LevelFixture levels({1, 2});
    // Unlike a cut-off file this is well-formed JSON; it is the coordinate "inf" that stops the
    // level. Level 2 keeps its usable positions for the second half of the test.
    levels.setPositions(1, R"({"levelsData":[{"x":"inf","y":"0"}]})");
    GameHarness h(levels.options());
    GameManager* gm = GameManager::Instance;
    h.tap("btnSettingsMain");
    ASSERT_TRUE(h.tap("btnTutorial"));
    EXPECT_FALSE(h.isShown("GameplayPanel"));
    EXPECT_TRUE(h.isShown("MessagePanel"));
    EXPECT_FALSE(gm->isTutorial);
    ASSERT_TRUE(h.tap("HideMessagePanel"));
    h.tap("btnPlay");
    ASSERT_TRUE(h.tap("btnLevel2"));
    ASSERT_TRUE(h.isShown("GameplayPanel"));
    // A hand left over from the failed tutorial would be found here by its tag, on a level that is
    // not a tutorial.
    EXPECT_TRUE(h.scene().findAllWithTag("HandAnim").empty());
}

// A press that goes down and up within one frame still closes the bubbles that were up, keeps the
// one it opens, and counts as the second tap on the same locked level.
TEST(LockBubble, TapWithinOneFrameClosesTheOldBubbleAndKeepsItsOwn)
{
    GameHarness h;
    // The level's files must be in place, or a second tap would not offer the unlock.
    placeFileLevel(h, 124);
    h.tap("btnPlay");
    // Both events are injected before a single frame runs, so the game meets the press and the
    // release together. The ASSERT inside leaves only this lambda, not the test.
    auto quickTap = [&](const std::string& name) {
        GameObject* o = h.scene().find(name);
        ASSERT_NE(o, nullptr) << name;
        if (auto* scroll = o->parent()->getComponentInParent<ScrollArea>())
            scroll->scrollIntoView(*o);
        InputEvent e;
        e.pointer = 0;
        // Read after the scroll, which may have moved the button; an earlier position could miss
        // it.
        e.position = o->worldBounds().center();
        e.type = InputEvent::Type::PointerDown;
        h.engine().inject(e);
        e.type = InputEvent::Type::PointerUp;
        h.engine().inject(e);
        h.frames(1);
    };
    auto bubbles = [&] { return h.scene().findAllWithTag("Bubble").size(); };
    quickTap("btnLevel121");
    EXPECT_EQ(bubbles(), 1u);
    quickTap("btnLevel124");
    // The count separates the two ways this can go wrong: 2 would mean the bubble of 121 stayed, 0
    // that the press also closed the bubble it had just opened.
    EXPECT_EQ(bubbles(), 1u) << "the old bubble went, the new one stays";
    EXPECT_FALSE(h.isShown("UnlockLevelPanel"));
    quickTap("btnLevel124");
    EXPECT_EQ(bubbles(), 0u);
    EXPECT_TRUE(h.isShown("UnlockLevelPanel")) << "a second tap while its bubble is up";
    EXPECT_EQ(GameManager::Instance->tmpLevelNum, 124);
}

} // namespace
} // namespace spotdiff::test
