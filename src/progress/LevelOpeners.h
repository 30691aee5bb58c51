#pragma once
// Opening chapter levels: a built-in level (1 to 100) or a file level from the data folder, the
// level after the one completed, a restart, and the tutorial.
#include <string>

namespace spotdiff {

class Component;
class GameSettings;
class LevelInPlay;
class LevelLocks;
class Navigation;

class LevelOpeners {
public:
    LevelOpeners(Component& owner, LevelInPlay& level, LevelLocks& locks, Navigation& navigation, GameSettings& settings)
        : m_owner(owner), m_level(level), m_locks(locks), m_navigation(navigation), m_settings(settings)
    {
    }

    // Opens a chapter level with the opener of its type (built-in up to 100, file levels above).
    void openChapterLevel(int levelNumber);
    void openInternalLevel(int levelNumber);
    void OpenLevel(int levelNumber);
    // A level button: the level is the pressed button's number.
    void btnLevel();
    // The difficult level a reward has just paid for: unlocked and opened.
    void unlockDifficultAndOpen();
    void btnNext();
    void btnRestart();
    void btnTutorial();

private:
    // A level that cannot be opened leaves nothing of itself on the game screen, and the player
    // is told so on the level grid.
    void refuseLevel(int n, const std::string& reason);
    // A difficult level that is still locked offers its rewarded video; true when it did.
    bool offerDifficultLevel(int n);
    Component& m_owner;
    LevelInPlay& m_level;
    LevelLocks& m_locks;
    Navigation& m_navigation;
    GameSettings& m_settings;
};

} // namespace spotdiff
