#pragma once
// The level selection's chapter grids: the list of level buttons, the refresh of every grid's
// marks, the thumbnails of the difficult levels, and a level's saved state.
#include "platform/GameObject.h"

#include <filesystem>
#include <vector>

namespace spotdiff {

struct GameScreens;
class Scene;

class LevelGrids {
public:
    explicit LevelGrids(GameScreens& screens) : m_screens(screens) {}

    // Collects the level buttons of every chapter, so that entry n-1 is the button of level n.
    void collectLevelButtons();
    // Every chapter grid recounts its marks from the saved progress.
    void UpdateLevelData(bool downloadNewCat);
    // The difficult levels' thumbnails from the data folder, where they exist.
    void UpdateThumbnails(Scene& scene);
    // The button of level n; nullptr when no chapter has it.
    GameObject* levelButton(int n) const;
    // The chapter progress on the completion panel ("n of 20" and its slider), for the level now
    // in "CurrentLevel".
    void checkCompletedLevels();

    static bool isLevelUnlocked(int levelNumber);
    static bool isLevelCompleted(int levelNumber);
    // The pictures a level opens with are at hand: always for the built-in levels (1 to 100), for
    // a file level when both of its pictures are in the data folder.
    static bool levelFilesPresent(int levelNumber);
    static std::filesystem::path levelPicture(int levelNumber);     // a file level's picture
    static std::filesystem::path levelDifferences(int levelNumber); // and its difference layer

    std::vector<ObjectHandle> AllLevelButtons; // entry n-1 is the button of level n
    std::vector<int> CategoriesScrollerText;   // the chapters scrolled above the header, nearest first

private:
    GameScreens& m_screens;
};

} // namespace spotdiff
