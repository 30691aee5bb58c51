/*
 * Takes a level number through a fixed series of checks to a running level. A locked difficult
 * level leads to a video offer and another locked level to LevelLocks; after that come the
 * pictures, the positions and finally loadLevel(). A failure in one of these last three ends in
 * refuseLevel(), which clears the game screen and returns to the grid. Next, restart and the
 * tutorial prepare the state in LevelInPlay and then go through the same openers, so they meet the
 * same checks.
 */
#include "progress/LevelOpeners.h"

#include "core/ClickSound.h"
#include "core/Prefs.h"
#include "core/ProgressKeys.h"
#include "core/ProgressionLog.h"
#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "play/DownloadFile.h"
#include "play/InternalLevels.h"
#include "play/LevelInPlay.h"
#include "progress/GameManager.h"
#include "progress/GameSettings.h"
#include "progress/LevelGrids.h"
#include "progress/LevelLocks.h"
#include "progress/Navigation.h"
#include "progress/ObjectNames.h"
#include "services/AdsManager.h"

#include <filesystem>

namespace spotdiff {

void LevelOpeners::openChapterLevel(int levelNumber)
{
    if (levelNumber > 100)
        OpenLevel(levelNumber);
    else
        openInternalLevel(levelNumber);
}

void LevelOpeners::btnLevel()
{
    if (GameObject* pressed = m_owner.scene().selected())
        if (int n = numberAfter(pressed->name(), "btnLevel"); n > 0)
            openChapterLevel(n);
}

void LevelOpeners::unlockDifficultAndOpen()
{
    // The unlock has to be stored first; otherwise the opener would find the level still locked
    // and offer the video again.
    m_locks.UnlockLevel();
    openChapterLevel(m_locks.tmpLevelNum);
}

bool LevelOpeners::offerDifficultLevel(int n)
{
    if (!keys::isDifficultLevel(n) || LevelGrids::isLevelUnlocked(n))
        return false;
    // Stored before the video is requested, because the reward's callback carries no number and
    // unlocks whatever is noted here.
    m_locks.tmpLevelNum = n;
    if (AdsManager::Instance)
        AdsManager::Instance->ShowRewardedVideo(AdsManager::RewardType::UnlockDifficultLevel);
    // The caller stops here whether or not a video could be requested; the level opens later,
    // through the reward.
    return true;
}

void LevelOpeners::openInternalLevel(int n)
{
    playClick(m_level.screens());
    if (offerDifficultLevel(n))
        return;
    if (!LevelGrids::isLevelUnlocked(n)) {
        // The result is not needed: whether a bubble or the panel came up, the opening ends here.
        m_locks.lockedLevelTapped(n);
        return;
    }
    InternalLevels* table = InternalLevels::Instance;
    if (table && n >= 1 && static_cast<size_t>(n) <= table->levels.size()) {
        const InternalLevels::LevelsData& entry = table->levels[static_cast<size_t>(n - 1)];
        if (Status shown = m_level.showLevelPictures(entry.ImageOrg, entry.ImageDifference); !shown) {
            // A picture that cannot be shown would leave a level nobody can see: stop here too.
            // FIXME: a layer whose pixels fail after a sound header is found only when first
            // drawn (it then shows clear), and a JPEG cut short decodes with its rest grey.
            refuseLevel(n, shown.error());
            return;
        }
        if (DownloadFile* positions = m_level.positions())
            if (Status read = positions->readJsonFromFile(entry.jsonFile); !read) {
                refuseLevel(n, read.error()); // a malformed positions text stops the opening here
                return;
            }
    }
    // The event and the current level are recorded only once the pictures and positions have been
    // accepted, so a refusal above leaves the stored current level as it was.
    LogEvent("start", levelEventName(n, "Started"));
    prefs::setInt(keys::kCurrentLevel, n);
    m_level.leveltype = "Internal";
    // Built-in levels are passed as a zero-based index, so level 5 is loadLevel(4). btnNext() and
    // btnRestart() add 1 to selectedlevel for this type to get the number back.
    if (Status loaded = m_level.loadLevel(n - 1); !loaded)
        refuseLevel(n, loaded.error());
}

void LevelOpeners::OpenLevel(int n)
{
    playClick(m_level.screens());
    if (offerDifficultLevel(n))
        return;
    if (!LevelGrids::isLevelUnlocked(n)) {
        // With the unlock panel open the player stays where they are; if the tap led only to a
        // bubble, they are taken to the level grid, where the buttons are.
        if (!m_locks.lockedLevelTapped(n))
            m_navigation.backToLevelGrid();
        return;
    }
    const std::filesystem::path picture = LevelGrids::levelPicture(n);
    const std::filesystem::path difference = LevelGrids::levelDifferences(n);
    if (!LevelGrids::levelFilesPresent(n)) {
        logInfo("Level not available");
        refuseLevel(n, "its pictures are not in " + Services::get().dataDir.string());
        return;
    }
    if (Status shown = m_level.showLevelPictures(picture, difference); !shown) {
        refuseLevel(n, shown.error());
        return;
    }
    if (DownloadFile* positions = m_level.positions())
        if (Status read = positions->readJson(std::to_string(n)); !read) {
            refuseLevel(n, read.error()); // a malformed positions file stops the opening here
            return;
        }
    m_level.leveltype = "Server";
    LogEvent("start", levelEventName(n, "Started"));
    prefs::setInt(keys::kCurrentLevel, n);
    // File levels are passed by their own number, without the shift used for built-in ones.
    if (Status loaded = m_level.loadLevel(n); !loaded)
        refuseLevel(n, loaded.error());
}

void LevelOpeners::refuseLevel(int n, const std::string& reason)
{
    logError("level " + std::to_string(n) + " cannot be opened: " + reason);
    // The pictures shown so far, the positions record, the markers and the caption go; from the
    // game screen (the next level, a restart) the player is taken back to the grid.
    m_level.ResetGameplay();
    m_level.leaveTutorial(); // (the tutorial's level among them)
    m_navigation.backToLevelGrid();
    m_navigation.showMessage("This level could not be opened.");
}

void LevelOpeners::btnNext()
{
    playClick(m_level.screens());
    // leveltype and selectedlevel are read after this call, so the reset must leave both alone.
    m_level.ResetGameplay();
    if (m_level.leveltype == "Internal")
        m_level.selectedlevel += 1;
    int n = m_level.selectedlevel;
    // From here n is the number of the level just played. If n + 1 is difficult it is skipped:
    // with n = 7 and 8 difficult, level 9 is unlocked and opened. The current level is first set
    // to 10, and a successful opening then stores 9 over it.
    if (keys::isDifficultLevel(n + 1)) {
        m_level.selectedlevel = n + 2;
        prefs::setInt(keys::kCurrentLevel, n + 3);
        prefs::setInt(keys::levelLocked(n + 2), keys::kSet);
        openChapterLevel(n + 2);
    } else if (keys::isDifficultLevel(n)) {
        // After a difficult level the player chooses from the grid, and the return also skips the
        // interstitial below.
        m_navigation.gameScreenToGrid();
        return;
    } else {
        m_level.selectedlevel = n + 1;
        openChapterLevel(n + 1);
    }
    // No interstitial is requested while either rating counter stands exactly at its own mark, 3
    // or 10.
    if (prefs::getInt(keys::kRateCounter3) != 3 && prefs::getInt(keys::kRateCounter10) != 10 && AdsManager::Instance)
        AdsManager::Instance->showInterstitalOnCompleteNextButton();
}

void LevelOpeners::btnRestart()
{
    playClick(m_level.screens());
    m_level.ResetGameplay();
    // This is a reference to the live field, which the openers rewrite. That does no harm, as the
    // branch has been chosen by then.
    const std::string& type = m_level.leveltype;
    if (type == "Internal") {
        m_level.selectedlevel += 1;
        openInternalLevel(m_level.selectedlevel);
    } else if (type == "Server") {
        OpenLevel(m_level.selectedlevel);
    } else if (type == "DailyChallenge") {
        m_level.restarted = true;
        // FIXME: a restarted daily challenge does not reopen the day's level.
        logInfo("restart: the daily challenges reopen the day's level (OpenLevelDailyChallenge)");
    } else if (type == "Event") {
        if (GameManager::Instance)
            GameManager::Instance->OpenLevelEvent(m_level.currentEventName);
    }
}

void LevelOpeners::btnTutorial()
{
    // Both fields are set before the opening, because a refused level calls leaveTutorial(); set
    // afterwards, they would outlast the refusal.
    m_level.handCounter = 1;
    m_level.isTutorial = true;
    openInternalLevel(1);
    m_settings.closeDrawer();
    playClick(m_level.screens());
}

} // namespace spotdiff
