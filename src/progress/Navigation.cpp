/*
 * Switches screens by showing and hiding the objects in GameScreens, which also hold the current
 * state: questions such as "is the grid showing" are answered from the objects, not from a
 * separate variable. Button handlers and the back key end in the same few steps: reset the level
 * if one is being left, close what is open, then show the target. Leaving a level from the back or
 * main button goes through ExitLevelPanel first, and ExitLevel() does the actual leaving. The
 * level grid is refreshed through LevelGrids on the way in or out.
 */
#include "progress/Navigation.h"

#include "core/ClickSound.h"
#include "core/GameScreens.h"
#include "core/ObjectOps.h"
#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/services/SystemServices.h"
#include "play/LevelInPlay.h"
#include "progress/LevelGrids.h"
#include "services/AdsManager.h"

namespace spotdiff {

namespace {

void scrollToStart(GameObject* content)
{
    if (content)
        content->rect().anchoredPosition = {0, 0};
}

// A missing panel or animator counts as not being in the state, so callers need no checks of their
// own.
bool animatorIn(const GameObject* panel, const char* state)
{
    if (!panel)
        return false;
    auto* animator = panel->getComponent<Animator>();
    return animator && animator->state() == state;
}

} // namespace

void Navigation::playClick() { spotdiff::playClick(m_screens); }

// =============================================================================================
// Screens
// =============================================================================================

bool Navigation::levelSelectionShowing() const
{
    // The grid is hidden through its group's alpha rather than by deactivating it, so activeNow()
    // would not answer this. The exact comparison means a half-faded grid does not count as
    // showing.
    GameObject* grid = m_screens.LevelSelection;
    return grid && grid->group() && grid->group()->alpha == 1.f;
}

void Navigation::setLevelSelectionShown(bool shown) { setGroupShown(m_screens.LevelSelection, shown); }

bool Navigation::settingsDrawerOpen() const { return animatorIn(m_screens.SettingsMain, "SettingsMainOpen"); }

// Leaves GameplayPanel and ExitLevelPanel as they are; callers decide about those, and btnMain()
// still reads GameplayPanel afterwards.
void Navigation::closeScreens()
{
    GameScreens& s = m_screens;
    setShown(s.GameOverPanelLives, false);
    setShown(s.GameOverPanelTime, false);
    setShown(s.LevelCompletePanel, false);
    setLevelSelectionShown(false);
    setShown(s.SettingsPanel, false);
    setShown(s.MainMenu, false);
    setGroupShown(s.DailyChallengePanel, false);
    setShown(s.DailyChallengeActive, false);
    setShown(s.MainActive, true);
}

void Navigation::showGameScreen()
{
    setShown(m_screens.MainMenu, false);
    setLevelSelectionShown(false);
    setShown(m_screens.GameplayPanel, true);
    setShown(m_screens.DailyChallengePopup, false);
}

void Navigation::showMessage(const std::string& msg)
{
    setLabel(m_screens.MessageText, msg);
    setShown(m_screens.MessagePanel, true);
}

void Navigation::HideMessagePanel() { setShown(m_screens.MessagePanel, false); }

// =============================================================================================
// Menus and the level grid
// =============================================================================================

void Navigation::btnPlay()
{
    setShown(m_screens.MainMenu, false);
    setLevelSelectionShown(true);
    // Refreshed on each opening, so a level completed since the last visit shows its new marks.
    m_grids.UpdateLevelData(false);
    playClick();
}

void Navigation::btnBack()
{
    GameScreens& s = m_screens;
    playClick();
    // The grid is tested first and returns, so one press makes one step. With neither the grid nor
    // a level in view only the click is heard.
    if (levelSelectionShowing()) {
        scrollToStart(s.LevelsScroller);
        m_grids.UpdateLevelData(false);
        setShown(s.MainMenu, true);
        setLevelSelectionShown(false);
        return;
    }
    if (activeNow(s.GameplayPanel)) {
        // Only asks: the level is not reset until ExitLevel(), and cancelExitLevel() returns to
        // it.
        setShown(s.ExitLevelPanel, true);
        if (AdsManager::Instance)
            AdsManager::Instance->showInterstitalOnPause();
    }
}

void Navigation::btnMain()
{
    GameScreens& s = m_screens;
    // Already on the main tab with no level on screen: nothing to do, and no click sound either.
    if (activeNow(s.MainActive) && !activeNow(s.GameplayPanel))
        return;
    playClick();
    scrollToStart(s.LevelsScroller);
    m_grids.UpdateLevelData(false);
    closeScreens();
    m_level.leaveTutorial();
    // A level on screen is not dropped without asking; the question appears over it. Otherwise the
    // leftovers of the last level are reset and the menu comes up.
    if (activeNow(s.GameplayPanel)) {
        setShown(s.ExitLevelPanel, true);
    } else {
        m_level.ResetGameplay();
        setShown(s.GameplayPanel, false);
        setShown(s.MainMenu, true);
    }
}

void Navigation::backToLevelGrid()
{
    if (!activeNow(m_screens.GameplayPanel))
        return;
    m_level.ResetGameplay();
    // Must come before gameScreenToGrid(), since it hides the level selection which that call
    // shows.
    closeScreens();
    gameScreenToGrid();
}

void Navigation::gameScreenToGrid()
{
    setShown(m_screens.GameplayPanel, false);
    // Brings the rest of the switch with it: main menu off, grid on, marks refreshed, click
    // played.
    btnPlay();
}

// =============================================================================================
// Leaving a level
// =============================================================================================

void Navigation::ExitLevel()
{
    GameScreens& s = m_screens;
    // Read before the reset, so the choice of screen does not depend on what the reset leaves in
    // the level.
    bool daily = m_level.leveltype == "DailyChallenge";
    m_level.ResetGameplay();
    setShown(s.GameplayPanel, false);
    if (daily) {
        setShown(s.ExitLevelPanel, false);
        btnDailyChallenges();
    } else {
        setLevelSelectionShown(true);
        setShown(s.ExitLevelPanel, false);
    }
    // Comes last on both paths, after the next screen has been chosen.
    m_level.leaveTutorial();
}

void Navigation::cancelExitLevel()
{
    playClick();
    setShown(m_screens.ExitLevelPanel, false);
    if (AdsManager::Instance)
        AdsManager::Instance->showInterstitalOnResume();
}

// Three ways on: after the tutorial the level grid, after a daily challenge the daily panel, after
// an event level the events panel. Only the last returns true.
bool Navigation::btnNextDailyChallenge()
{
    m_level.ResetGameplay();
    setShown(m_screens.GameplayPanel, false);
    if (m_level.isTutorial) {
        closeScreens();
        setShown(m_screens.MainMenu, true);
        // Hides the main menu shown just above again, so the tutorial ends on the grid.
        btnPlay();
        m_level.leaveTutorial();
        return false;
    }
    // The events panel is a screen of the main menu, hidden with it while a level plays: whether it
    // is open is its own state.
    if (!m_screens.EventsPanel || !m_screens.EventsPanel->activeSelf()) {
        // The events panel is not open, so the level was not chosen there.
        btnDailyChallenges();
        return false;
    }
    setShown(m_screens.MainMenu, true); // back to the events panel, where the level was chosen
    return true;
}

// =============================================================================================
// Other screens, leaving the game, the back key
// =============================================================================================

void Navigation::btnExitGame()
{
    // The same request as closing the window: the frame loop ends after this frame.
    if (SystemServices* system = Services::get().system)
        system->quit();
}

void Navigation::LeaveGameNo()
{
    playClick();
    setShown(m_screens.LeaveGamePanel, false);
}

void Navigation::btnDailyChallenges()
{
    // With no handler set the request is ignored.
    if (openDailyPanel)
        openDailyPanel();
}

// Tries the level grid, then a running level, then the main menu, and acts on the first that is
// free of pop-ups. If none matches, the key does nothing.
void Navigation::handleEscape()
{
    GameScreens& s = m_screens;
    bool awardsOpen = animatorIn(s.AwardsPanel, "AwardsOpen");
    // A pop-up of the level selection (the unlock offer, a message, a lock bubble) keeps the key from
    // changing the screen under it, where it would be left standing over the main menu.
    Scene& scene = s.MainMenu->scene();
    // With the unlock offer over the grid this is true, so the grid case fails; the level and menu
    // cases need their own screens active, and the key is swallowed.
    bool gridPopUp = activeNow(s.UnlockLevelPanel) || activeNow(s.MessagePanel) || scene.findWithTag("Bubble");
    if (!activeNow(s.MainMenu) && levelSelectionShowing() && !settingsDrawerOpen() &&
        !activeNow(s.DownloadCategoryLoader) && !awardsOpen && !gridPopUp) {
        btnBack();
        return;
    }
    // A level that has ended, or whose exit question is already up, does not get a second question
    // on top; the key does not close those panels either.
    if (activeNow(s.GameplayPanel) && !activeNow(s.SettingsPanel) && !activeNow(s.LevelCompletePanel) &&
        !activeNow(s.LevelCompletePanelDailyChallenge) && !activeNow(s.GameOverPanelLives) &&
        !activeNow(s.GameOverPanelTime) && !activeNow(s.ExitLevelPanel)) {
        btnBack();
        return;
    }
    // The events screen's own pop-ups count as the daily pop-up does: the key leaves them alone.
    bool eventPopUp = scene.find("EventTutorialPanel") || scene.find("EventAwardsPanel") || scene.find("PostcardViewer");
    // The key only brings up the leave question; quitting is left to btnExitGame().
    if (activeNow(s.MainMenu) && !activeNow(s.DailyChallengePopup) && !activeNow(s.MessagePanel) &&
        !settingsDrawerOpen() && !awardsOpen && !eventPopUp)
        setShown(s.LeaveGamePanel, true);
}

} // namespace spotdiff
