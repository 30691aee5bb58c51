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
    m_locks.UnlockLevel();
    openChapterLevel(m_locks.tmpLevelNum);
}

bool LevelOpeners::offerDifficultLevel(int n)
{
    if (!keys::isDifficultLevel(n) || LevelGrids::isLevelUnlocked(n))
        return false;
    m_locks.tmpLevelNum = n;
    if (AdsManager::Instance)
        AdsManager::Instance->ShowRewardedVideo(AdsManager::RewardType::UnlockDifficultLevel);
    return true;
}

void LevelOpeners::openInternalLevel(int n)
{
    playClick(m_level.screens());
    if (offerDifficultLevel(n))
        return;
    if (!LevelGrids::isLevelUnlocked(n)) {
        m_locks.lockedLevelTapped(n);
        return;
    }
    LogEvent("start", levelEventName(n, "Started"));
    prefs::setInt(keys::kCurrentLevel, n);
    InternalLevels* table = InternalLevels::Instance;
    if (table && n >= 1 && static_cast<size_t>(n) <= table->levels.size()) {
        const InternalLevels::LevelsData& entry = table->levels[static_cast<size_t>(n - 1)];
        if (Status shown = m_level.showLevelPictures(entry.ImageOrg, entry.ImageDifference); !shown) {
            // A picture that cannot be shown would leave a level nobody can see: stop here too.
            // FIXME: a layer whose pixels fail after a sound header is found only when first
            // drawn (it then shows clear), and a JPEG cut short decodes with its rest grey.
            logError("level " + std::to_string(n) + ": " + shown.error());
            return;
        }
        if (DownloadFile* positions = m_level.positions())
            if (Status read = positions->readJsonFromFile(entry.jsonFile); !read) {
                // A malformed positions text stops the opening here: no set-up, no screen change.
                logError("level " + std::to_string(n) + ": " + read.error());
                return;
            }
    }
    m_level.leveltype = "Internal";
    m_level.loadLevel(n - 1);
}

void LevelOpeners::OpenLevel(int n)
{
    playClick(m_level.screens());
    if (offerDifficultLevel(n))
        return;
    if (!LevelGrids::isLevelUnlocked(n)) {
        if (!m_locks.lockedLevelTapped(n))
            m_navigation.backToLevelGrid();
        return;
    }
    std::filesystem::path dir = Services::get().dataDir;
    std::filesystem::path picture = dir / (std::to_string(n) + ".jpg");
    std::filesystem::path difference = dir / ("d" + std::to_string(n) + ".png");
    if (!std::filesystem::exists(picture) || !std::filesystem::exists(difference)) {
        m_navigation.backToLevelGrid();
        logInfo("Level not available");
        return;
    }
    if (Status shown = m_level.showLevelPictures(picture, difference); !shown) {
        logError("level " + std::to_string(n) + ": " + shown.error());
        return;
    }
    if (DownloadFile* positions = m_level.positions())
        if (Status read = positions->readJson(std::to_string(n)); !read) {
            // A malformed positions file stops the opening here.
            logError("level " + std::to_string(n) + ": " + read.error());
            return;
        }
    m_level.leveltype = "Server";
    LogEvent("start", levelEventName(n, "Started"));
    prefs::setInt(keys::kCurrentLevel, n);
    m_level.loadLevel(n);
}

void LevelOpeners::btnNext()
{
    playClick(m_level.screens());
    m_level.ResetGameplay();
    if (m_level.leveltype == "Internal")
        m_level.selectedlevel += 1;
    int n = m_level.selectedlevel;
    if (keys::isDifficultLevel(n + 1)) {
        m_level.selectedlevel = n + 2;
        prefs::setInt(keys::kCurrentLevel, n + 3);
        prefs::setInt(keys::levelLocked(n + 2), keys::kSet);
        openChapterLevel(n + 2);
    } else if (keys::isDifficultLevel(n)) {
        m_navigation.gameScreenToGrid();
        return;
    } else {
        m_level.selectedlevel = n + 1;
        openChapterLevel(n + 1);
    }
    if (prefs::getInt(keys::kRateCounter3) != 3 && prefs::getInt(keys::kRateCounter10) != 10 && AdsManager::Instance)
        AdsManager::Instance->showInterstitalOnCompleteNextButton();
}

void LevelOpeners::btnRestart()
{
    playClick(m_level.screens());
    m_level.ResetGameplay();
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
    m_level.handCounter = 1;
    m_level.isTutorial = true;
    openInternalLevel(1);
    m_settings.closeDrawer();
    playClick(m_level.screens());
}

} // namespace spotdiff
