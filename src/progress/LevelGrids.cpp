/*
 * Links level numbers to their buttons, files and saved marks. collectLevelButtons() walks the
 * chapters once and fills the list that levelButton() and UpdateThumbnails() read, so it has to
 * run before them. The marks themselves are drawn by each chapter's LevelUnlockChecker, to which
 * the refresh is passed on. The static queries read the store or the data folder afresh on each
 * call and need no list.
 */
#include "progress/LevelGrids.h"

#include "core/GameScreens.h"
#include "core/ObjectOps.h"
#include "core/Prefs.h"
#include "core/ProgressKeys.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Slider.h"
#include "progress/LevelUnlockChecker.h"
#include "progress/ObjectNames.h"

#include <filesystem>

namespace spotdiff {

void LevelGrids::collectLevelButtons()
{
    AllLevelButtons.clear();
    if (!m_screens.AllChaptersParent)
        return;
    for (auto& chapter : m_screens.AllChaptersParent->children())
        for (auto& child : chapter->children()) {
            int n = numberAfter(child->name(), "btnLevel");
            if (n <= 0)
                continue;
            // Buttons may come in any order, so the list grows to the highest number met. If
            // btnLevel25 follows 20 entries, the size becomes 25, the button goes to index 24, and
            // indexes 20 to 23 stay empty until their buttons turn up. Of two buttons with one
            // number, the later wins.
            if (AllLevelButtons.size() < static_cast<size_t>(n))
                AllLevelButtons.resize(static_cast<size_t>(n));
            AllLevelButtons[static_cast<size_t>(n - 1)] = child.get();
        }
}

GameObject* LevelGrids::levelButton(int n) const
{
    // Checked as a signed number first, because 0 or a negative n would turn into a huge index
    // once cast.
    if (n < 1 || static_cast<size_t>(n) > AllLevelButtons.size())
        return nullptr;
    return AllLevelButtons[static_cast<size_t>(n - 1)].get();
}

bool LevelGrids::isLevelUnlocked(int levelNumber) { return prefs::getInt(keys::levelLocked(levelNumber)) != 0; }

std::filesystem::path LevelGrids::levelPicture(int levelNumber)
{
    return Services::get().dataDir / (std::to_string(levelNumber) + ".jpg");
}

std::filesystem::path LevelGrids::levelDifferences(int levelNumber)
{
    return Services::get().dataDir / ("d" + std::to_string(levelNumber) + ".png");
}

bool LevelGrids::levelFilesPresent(int levelNumber)
{
    if (levelNumber <= 100)
        return true;
    // With the error code, a path that cannot be examined counts as missing instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(levelPicture(levelNumber), ec) &&
           std::filesystem::is_regular_file(levelDifferences(levelNumber), ec);
}

bool LevelGrids::isLevelCompleted(int levelNumber)
{
    return prefs::getInt(keys::levelCompleted(levelNumber)) == keys::kSet;
}

void LevelGrids::UpdateLevelData(bool downloadNewCat)
{
    if (!m_screens.AllChaptersParent)
        return;
    for (auto& chapter : m_screens.AllChaptersParent->children())
        if (auto* checker = chapter->getComponent<LevelUnlockChecker>())
            checker->UpdateLevelsData(downloadNewCat);
}

void LevelGrids::UpdateThumbnails(Scene& scene)
{
    for (GameObject* button : scene.findAllWithTag("btnLevel")) {
        int n = numberAfter(button->name(), "btnLevel");
        GameObject* listed = keys::isDifficultLevel(n) ? levelButton(n) : nullptr;
        if (!listed)
            continue;
        std::filesystem::path file = Services::get().dataDir / (std::to_string(n) + ".jpg");
        if (std::filesystem::exists(file))
            LevelUnlockChecker::loadThumbnail(*listed, file, false);
    }
}

void LevelGrids::checkCompletedLevels()
{
    UpdateLevelData(false); // every chapter grid recounts its completed levels
    // levelCompleted() has already stored the following number here. After level 5, the chapter
    // reported is the one that holds btnLevel6.
    int next = prefs::getInt(keys::kCurrentLevel);
    Scene* sc = Scene::current();
    GameObject* button = sc ? sc->findIncludingInactive("btnLevel" + std::to_string(next)) : nullptr;
    auto* grid = button ? button->getComponentInParent<LevelUnlockChecker>() : nullptr;
    if (!grid)
        return; // no chapter holds that level: the panel keeps what it showed
    // A count of 0 is shown as 1, so the text and the slider start at "1 of 20".
    int c = grid->completedLevels == 0 ? 1 : grid->completedLevels;
    setLabel(m_screens.FillCounterTextLC, std::to_string(c) + " of 20");
    if (m_screens.LevelCompleteCounterSlider)
        if (auto* slider = m_screens.LevelCompleteCounterSlider->getComponent<Slider>())
            slider->setValue(static_cast<float>(c));
}

} // namespace spotdiff
