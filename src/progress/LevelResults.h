#pragma once
// What a completed or failed level leaves behind: the completion panel of its type, the saved
// progress (chapter level, daily challenge, event), the rate prompts, the reward and the ads.
#include <random>

namespace spotdiff {

class CoinsAndRating;
class GameObject;
class LevelGrids;
class LevelInPlay;
struct GameScreens;

class LevelResults {
public:
    LevelResults(GameScreens& screens, LevelGrids& grids, CoinsAndRating& coins)
        : m_screens(screens), m_grids(grids), m_coins(coins)
    {
    }

    void levelCompleted(const LevelInPlay& level);
    void levelFailed(const LevelInPlay& level);
    // Shows one of our own promotion pictures of the level-complete screen, picked at random.
    void ShowFakeAd();

private:
    void showPanel(GameObject* panel);
    void countEventAd(float interstitialDelay, int every);
    GameScreens& m_screens;
    LevelGrids& m_grids;
    CoinsAndRating& m_coins;
    std::mt19937 m_random {std::random_device {}()};
};

} // namespace spotdiff
