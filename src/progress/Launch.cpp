/*
 * Brings the stored progress onto the screens once at launch. The button list and reward callbacks
 * come first, then the seeding of a new player's store, and only then the refreshes that read that
 * store. With the refreshes earlier, a first run would show level 1 locked and no hints.
 */
#include "progress/Launch.h"

#include "core/GameScreens.h"
#include "core/ObjectOps.h"
#include "core/Prefs.h"
#include "core/ProgressKeys.h"
#include "platform/Services.h"
#include "platform/services/SystemServices.h"
#include "progress/GameSettings.h"
#include "progress/LevelGrids.h"
#include "progress/LevelLocks.h"
#include "progress/Navigation.h"
#include "services/AdsManager.h"
#include "services/CoinsAndRating.h"

namespace spotdiff {

void Launch::registerRewards()
{
    // The callbacks capture this object, so it has to live as long as the ads manager may call
    // them. Without a manager nothing is registered.
    AdsManager* ads = AdsManager::Instance;
    if (!ads)
        return;
    ads->setMessageSink([this](const std::string& message) { m_navigation.showMessage(message); });
    ads->setGrant(AdsManager::RewardType::MoreCoins, [this] {
        m_coins.AddCoins(20);
        setShown(m_screens.MoreCoinsPopup, false);
        setShown(m_screens.UnlockLevelPanel, false);
    });
    ads->setGrant(AdsManager::RewardType::UnlockLevel, [this] {
        m_locks.UnlockLevel();
        setShown(m_screens.UnlockLevelPanel, false);
    });
    // UnlockLevelandPlay() only schedules the opening, so the panel is hidden before the level
    // opens.
    ads->setGrant(AdsManager::RewardType::UnlockDifficultLevel, [this] {
        m_locks.UnlockLevelandPlay();
        setShown(m_screens.UnlockLevelPanel, false);
    });
}

void Launch::startScreens()
{
    GameScreens& s = m_screens;
    m_grids.collectLevelButtons();
    registerRewards();

    // First-run seeding of the game screen (the splash has a seeding of its own, with its own flag).
    if (prefs::getInt(keys::kFT) == 0) {
        // One transaction: a kill in the middle must not leave the coins given without the flag.
        prefs::Transaction seeding;
        prefs::setInt(keys::kHintCounter, 3);
        prefs::setInt(keys::levelLocked(1), keys::kSet);
        prefs::setInt(keys::kCurrentLevel, 1);
        keys::seedBuiltInUnlocks();
        m_coins.AddCoins(50);
        // The flag goes into the same transaction as the gifts, so the 50 coins and 3 hints are
        // given once.
        prefs::setInt(keys::kFT, keys::kSet);
    }
    m_settings.CheckSettings();
    m_grids.UpdateLevelData(true);
    m_coins.AddCoins(0);
    if (SystemServices* system = Services::get().system)
        setLabel(s.VersionText, "Version " + system->appVersion());
    // With 3 hints the label reads "3" and the ad icon is hidden; with 0 the label is empty and
    // the icon takes its place.
    int hints = prefs::getInt(keys::kHintCounter);
    setLabel(s.HintText, hints != 0 ? std::to_string(hints) : std::string());
    setShown(s.HintAdIcon, hints == 0);
    if (s.AllChaptersParent)
        for (auto& chapter : s.AllChaptersParent->children())
            if (prefs::getInt(keys::categoryUnlock(chapter->name())) == keys::kSet)
                setShown(chapter->findChild("btnDownloadCategory"), false);
}

} // namespace spotdiff
