/*
 * Settles a finished level according to its type: the event log, the panel, the saved marks, the
 * coins and the ads. A completion writes its records inside one transaction, which is closed
 * before the final interstitial is requested. A failure pays nothing and marks nothing; its one
 * stored change is the event ad counter, which it shares with completions.
 */
#include "progress/LevelResults.h"

#include "core/GameScreens.h"
#include "core/ObjectOps.h"
#include "core/Prefs.h"
#include "core/ProgressKeys.h"
#include "core/ProgressionLog.h"
#include "platform/Image.h"
#include "play/LevelInPlay.h"
#include "progress/EventChapterManager.h"
#include "progress/LevelGrids.h"
#include "services/AdsManager.h"
#include "services/CoinsAndRating.h"

#include <optional>

namespace spotdiff {

void LevelResults::showPanel(GameObject* panel)
{
    // The top bar is recoloured along with the panel, when it has an image.
    setShown(panel, true);
    if (m_screens.TopNotch && m_screens.TopNotch->image())
        m_screens.TopNotch->image()->color = m_screens.TopLevelFinishColor;
}

// Every event level played counts toward an interstitial, shown once the count reaches `every`.
void LevelResults::countEventAd(float interstitialDelay, int every)
{
    // With every = 3 the stored counter goes 1, 2, then 3, which requests the ad and returns it to
    // 0. It is kept in the store, so the count carries on after a restart of the game.
    int counter = prefs::getInt(keys::kEventAdCounter) + 1;
    prefs::setInt(keys::kEventAdCounter, counter);
    if (counter >= every) {
        if (AdsManager::Instance)
            AdsManager::Instance->ShowInterstitalForEvent(interstitialDelay);
        prefs::setInt(keys::kEventAdCounter, 0);
    }
}

void LevelResults::ShowFakeAd()
{
    std::vector<GameObject*>& pictures = m_screens.FakeAds;
    // An empty list must stop here, since size() - 1 below would wrap around to a huge upper
    // bound.
    if (pictures.empty())
        return;
    for (GameObject* picture : pictures)
        setShown(picture, false);
    std::uniform_int_distribution<size_t> pick(0, pictures.size() - 1);
    setShown(pictures[pick(m_random)], true);
}

void LevelResults::levelCompleted(const LevelInPlay& level)
{
    GameScreens& s = m_screens;
    ShowFakeAd();
    AdsManager* ads = AdsManager::Instance;
    const std::string& type = level.leveltype;
    // The completion's records (marks, counters, coins) go to the store together: a kill keeps all or none.
    std::optional<prefs::Transaction> completion(std::in_place);
    // Tested before the type, because the tutorial is played as an "Internal" level and would
    // otherwise mark level 1 completed and move the current level on.
    if (level.isTutorial) {
        showPanel(s.LevelCompletePanelDailyChallenge);
    } else if (type == "Internal" || type == "Server") {
        int n = prefs::getInt(keys::kCurrentLevel);
        LogEvent("complete", levelEventName(n, "Completed"));
        showPanel(s.LevelCompletePanel);
        m_coins.ShowRateWithCounter1();
        m_coins.ShowRateWithCounter3();
        m_coins.ShowRateWithCounter10();
        // Both values are written before checkCompletedLevels(), which recounts the marks and
        // looks up the chapter by the new current level.
        prefs::setInt(keys::levelCompleted(n), keys::kSet);
        prefs::setInt(keys::kCurrentLevel, n + 1);
        m_grids.checkCompletedLevels();
    } else if (type == "DailyChallenge") {
        m_coins.ShowRateOnDailyChallenge();
        // The daily challenge requests its interstitial here and is excluded from the one at the
        // end, so it never asks twice. In both places an open rating panel holds the ad back.
        if (!shownNow(s.RatePanel) && ads)
            ads->showInterstitalOnCompleteDC();
        const std::string& day = level.currentDailyChallengeDate;
        LogEvent("complete", "dChl_" + day + "_Completed");
        showPanel(s.LevelCompletePanelDailyChallenge);
        // A day counts toward its month once. Playing it again finds the mark set and leaves the
        // month's total alone.
        if (prefs::getInt(keys::completed(day)) == 0) {
            prefs::setInt(level.currentMonthYear, prefs::getInt(level.currentMonthYear) + 1);
            prefs::setInt(keys::completed(day), keys::kSet);
        }
    } else if (type == "Event") {
        LogEvent("complete", "Event_" + level.currentEventName + "_Completed");
        showPanel(s.LevelCompletePanelDailyChallenge);
        countEventAd(2, 3);
        prefs::setInt(keys::completed(level.currentEventName), keys::kSet);
        EventChapterManager::checkAllChapters();
    }

    // Paid for every completion, including replays and the tutorial.
    m_coins.AddCoins(10);
    completion.reset();
    if (!shownNow(s.RatePanel) && type != "DailyChallenge" && ads)
        ads->showInterstitalOnComplete();
}

void LevelResults::levelFailed(const LevelInPlay& level)
{
    AdsManager* ads = AdsManager::Instance;
    const std::string& type = level.leveltype;
    if (type == "Internal" || type == "Server") {
        LogEvent("fail", levelEventName(prefs::getInt(keys::kCurrentLevel), "Failed"));
        if (ads)
            ads->showInterstitalOnFail();
    } else if (type == "DailyChallenge") {
        LogEvent("fail", "dChl_" + level.currentDailyChallengeDate + "_Failed");
        if (ads)
            ads->showInterstitalOnFail();
    } else if (type == "Event") {
        LogEvent("fail", "Event_" + level.currentEventName + "_Failed");
        // Failures feed the same counter as completions: two failed event levels and one completed
        // reach 3. Only the delay passed on differs, 0.5 here and 2 after a completion.
        countEventAd(0.5f, 3);
    }
}

} // namespace spotdiff
