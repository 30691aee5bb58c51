#pragma once
// Moving between the screens: the main menu, the level selection, the game screen and its
// panels, the daily screen, the messages, and the system back key. The screens are switched here
// and nowhere else.
#include <functional>
#include <string>

namespace spotdiff {

class LevelGrids;
class LevelInPlay;
struct GameScreens;

class Navigation {
public:
    Navigation(GameScreens& screens, LevelInPlay& level, LevelGrids& grids)
        : m_screens(screens), m_level(level), m_grids(grids)
    {
    }

    void showMessage(const std::string& msg);
    void HideMessagePanel();

    void btnPlay();
    void btnBack();
    void ExitLevel();
    void cancelExitLevel();
    void btnMain();
    void backToLevelGrid();
    void btnExitGame();
    void btnDailyChallenges();
    void btnEvents();
    void LeaveGameNo();
    // Leaves the daily completion panel: the tutorial for the main menu, a daily challenge for the
    // daily-challenge panel.
    // Goes on after a level that ended with the daily completion panel; true when that was an event
    // level (the events panel stays in view).
    [[nodiscard]] bool btnNextDailyChallenge();
    // Opens the daily-challenge panel (the daily challenges' area answers it).
    std::function<void()> openDailyPanel;
    // The system back key.
    void handleEscape();

    // The menus make way for the game screen (a level is set up).
    void showGameScreen();
    // From the game screen straight to the level grid.
    void gameScreenToGrid();
    bool levelSelectionShowing() const;
    bool settingsDrawerOpen() const;
    void setLevelSelectionShown(bool shown);

private:
    // Closes every screen and panel a level can leave open and marks the main tab: where the
    // main menu and the level grid start from.
    void closeScreens();
    void playClick();
    GameScreens& m_screens;
    LevelInPlay& m_level;
    LevelGrids& m_grids;
};

} // namespace spotdiff
