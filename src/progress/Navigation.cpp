#include "progress/Navigation.h"

#include "core/ClickSound.h"
#include "core/GameScreens.h"
#include "core/ObjectOps.h"
#include "platform/Animator.h"
#include "platform/Component.h"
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
    GameObject* grid = m_screens.LevelSelection;
    return grid && grid->group() && grid->group()->alpha == 1.f;
}

void Navigation::setLevelSelectionShown(bool shown) { setGroupShown(m_screens.LevelSelection, shown); }

bool Navigation::settingsDrawerOpen() const { return animatorIn(m_screens.SettingsMain, "SettingsMainOpen"); }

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
    m_grids.UpdateLevelData(false);
    playClick();
}

void Navigation::btnBack()
{
    GameScreens& s = m_screens;
    playClick();
    if (levelSelectionShowing()) {
        scrollToStart(s.LevelsScroller);
        m_grids.UpdateLevelData(false);
        setShown(s.MainMenu, true);
        setLevelSelectionShown(false);
        return;
    }
    if (activeNow(s.GameplayPanel)) {
        setShown(s.ExitLevelPanel, true);
        if (AdsManager::Instance)
            AdsManager::Instance->showInterstitalOnPause();
    }
}

void Navigation::btnMain()
{
    GameScreens& s = m_screens;
    if (activeNow(s.MainActive) && !activeNow(s.GameplayPanel))
        return;
    playClick();
    scrollToStart(s.LevelsScroller);
    m_grids.UpdateLevelData(false);
    closeScreens();
    m_level.leaveTutorial();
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
    closeScreens();
    gameScreenToGrid();
}

void Navigation::gameScreenToGrid()
{
    setShown(m_screens.GameplayPanel, false);
    btnPlay();
}

// =============================================================================================
// Leaving a level
// =============================================================================================

void Navigation::ExitLevel()
{
    GameScreens& s = m_screens;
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
    m_level.leaveTutorial();
}

void Navigation::cancelExitLevel()
{
    playClick();
    setShown(m_screens.ExitLevelPanel, false);
    if (AdsManager::Instance)
        AdsManager::Instance->showInterstitalOnResume();
}

void Navigation::btnNextDailyChallenge()
{
    // FIXME: the daily completion panel's Next leads to the main menu, not to the next day's level.
    m_level.ResetGameplay();
    setShown(m_screens.GameplayPanel, false);
    setShown(m_screens.MainMenu, true);
    m_level.leaveTutorial();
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

// FIXME: the daily challenges and the awards have no screens of their own: the daily entry
// shows the daily screen's tab marks only, the awards a message.
void Navigation::btnDailyChallenges()
{
    GameScreens& s = m_screens;
    playClick();
    setShown(s.MainActive, false);
    setShown(s.DailyChallengeActive, true);
    setGroupShown(s.DailyChallengePanel, true);
    if (!s.DailyChallengePanel)
        showMessage("Daily challenges are coming soon.");
}

void Navigation::btnAwards()
{
    playClick();
    showMessage("Awards are coming soon.");
}

void Navigation::handleEscape()
{
    GameScreens& s = m_screens;
    bool awardsOpen = animatorIn(s.AwardsPanel, "AwardsOpen");
    if (!activeNow(s.MainMenu) && levelSelectionShowing() && !settingsDrawerOpen() &&
        !activeNow(s.DownloadCategoryLoader) && !awardsOpen) {
        btnBack();
        return;
    }
    if (activeNow(s.GameplayPanel) && !activeNow(s.SettingsPanel) && !activeNow(s.LevelCompletePanel) &&
        !activeNow(s.LevelCompletePanelDailyChallenge) && !activeNow(s.GameOverPanelLives) &&
        !activeNow(s.GameOverPanelTime) && !activeNow(s.ExitLevelPanel)) {
        btnBack();
        return;
    }
    if (activeNow(s.MainMenu) && !activeNow(s.DailyChallengePopup) && !activeNow(s.MessagePanel) &&
        !settingsDrawerOpen() && !awardsOpen)
        setShown(s.LeaveGamePanel, true);
}

} // namespace spotdiff
