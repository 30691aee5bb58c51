#pragma once
// What the game screen does once at launch: the level button list, the rewards of the screens
// around play, the first-run seeding, the settings, the grids, the labels.
namespace spotdiff {

class CoinsAndRating;
class GameSettings;
class LevelGrids;
class LevelLocks;
class Navigation;
struct GameScreens;

class Launch {
public:
    Launch(GameScreens& screens, LevelGrids& grids, LevelLocks& locks, Navigation& navigation, GameSettings& settings,
           CoinsAndRating& coins)
        : m_screens(screens), m_grids(grids), m_locks(locks), m_navigation(navigation), m_settings(settings), m_coins(coins)
    {
    }

    void startScreens();

private:
    void registerRewards();
    GameScreens& m_screens;
    LevelGrids& m_grids;
    LevelLocks& m_locks;
    Navigation& m_navigation;
    GameSettings& m_settings;
    CoinsAndRating& m_coins;
};

} // namespace spotdiff
