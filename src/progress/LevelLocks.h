#pragma once
// Locked levels on the level grid: the lock bubble a tap on one shows, the unlock panel a second
// tap offers, and the unlocking itself (by a rewarded video or for coins).
namespace spotdiff {

class CoinsAndRating;
class GameObject;
class Component;
class LevelGrids;
class Navigation;
class GameSettings;
struct GameScreens;

class LevelLocks {
public:
    LevelLocks(Component& owner, GameScreens& screens, LevelGrids& grids, Navigation& navigation, CoinsAndRating& coins,
               const GameSettings& settings)
        : m_owner(owner), m_screens(screens), m_grids(grids), m_navigation(navigation), m_coins(coins), m_settings(settings)
    {
    }

    // A tap on locked level n: the first shows its bubble, a second while the bubble is up (the
    // press closed it) opens the unlock panel; true when it did.
    bool lockedLevelTapped(int n);
    // The lock bubble beside the pressed level button; the bubble, or nullptr when none was made.
    GameObject* showLockBubble();
    // Any press closes the lock bubbles, once per press: the per-frame step does it, or the level
    // opener first when the press went down and up within one frame.
    void closeBubblesOnPress();

    void UnlockLevel();
    void UnlockLevelandPlay();
    void btnUnlockLevelVideo();
    void btnUnlockLevelCoins();
    void CloseUnlockLevelPanel();

    int tmpLevelNum = 0; // the level the unlock panel or reward is about
    int bubbleLevel = 0; // the level whose bubble is up
    bool bubbleClosedByPress = false;
    bool bubblePressHandled = false; // this frame's press has closed the bubbles already

private:
    // The pressed level's chapter shows its download button.
    bool chapterDownloadOffered() const;
    Component& m_owner;
    GameScreens& m_screens;
    LevelGrids& m_grids;
    Navigation& m_navigation;
    CoinsAndRating& m_coins;
    const GameSettings& m_settings;
};

} // namespace spotdiff
