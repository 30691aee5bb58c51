/*
 * Connects the layout's action names to operations and passes the life-cycle calls on to the area
 * objects the manager holds as members. The constructor binds the names, so they exist before
 * awake() and start() run. What is decided here is mainly the crossing between areas: a restart or
 * a completed level goes to its own area first, and the daily area follows when the level type is
 * "DailyChallenge". The areas don't depend on the manager's static Instance being set by them; it
 * is kept here alone, from construction to destruction.
 */
#include "progress/GameManager.h"

#include "core/ClickSound.h"
#include "core/ProgressionLog.h"
#include "platform/Layout.h"
#include "platform/Scene.h"

namespace spotdiff {

GameManager* GameManager::Instance = nullptr;

GameManager::GameManager()
{
    // Set at construction and again in awake(), so code that runs between the two already finds
    // the manager.
    Instance = this;
    bindActions();
}

GameManager::~GameManager()
{
    // A manager made later may have taken Instance over; clearing it then would cut off the one
    // still in use.
    if (Instance == this)
        Instance = nullptr;
}

// Every operation a button or a delayed call names, under the name it is bound by.
void GameManager::bindActions()
{
    struct Entry {
        const char* name;
        void (GameManager::*action)();
    };
    // The strings are what callers look up, so renaming a method leaves its string as it is:
    // "btnAwards" runs btnAwardsPanel(). Only members without arguments and without a result fit
    // the table.
    static const Entry entries[] = {
        {"HideMessagePanel", &GameManager::HideMessagePanel},
        {"showLockBubble", &GameManager::showLockBubble},
        {"UnlockLevel", &GameManager::UnlockLevel},
        {"UnlockLevelandPlay", &GameManager::UnlockLevelandPlay},
        {"btnUnlockLevelVideo", &GameManager::btnUnlockLevelVideo},
        {"btnUnlockLevelCoins", &GameManager::btnUnlockLevelCoins},
        {"CloseUnlockLevelPanel", &GameManager::CloseUnlockLevelPanel},
        {"UpdateThumbnails", &GameManager::UpdateThumbnails},
        {"DownloadCategory", &GameManager::DownloadCategory},
        {"CheckCategoryDownloaded", &GameManager::CheckCategoryDownloaded},
        {"btnPlay", &GameManager::btnPlay},
        {"btnBack", &GameManager::btnBack},
        {"ExitLevel", &GameManager::ExitLevel},
        {"cancelExitLevel", &GameManager::cancelExitLevel},
        {"btnMain", &GameManager::btnMain},
        {"btnNext", &GameManager::btnNext},
        {"btnRestart", &GameManager::btnRestart},
        {"btnTutorial", &GameManager::btnTutorial},
        {"btnExitGame", &GameManager::btnExitGame},
        {"btnDailyChallenges", &GameManager::btnDailyChallenges},
        {"btnAwards", &GameManager::btnAwardsPanel},
        {"btnAwardsPanel", &GameManager::btnAwardsPanel},
        {"btnDailyAwards", &GameManager::btnDailyAwards},
        {"btnEventAwards", &GameManager::btnEventAwards},
        {"OpenLevelDailyChallenge", &GameManager::OpenLevelDailyChallenge},
        {"ResetTodaysDate", &GameManager::ResetTodaysDate},
        {"HideDailyChallengePopUp", &GameManager::HideDailyChallengePopUp},
        {"btnEvents", &GameManager::btnEvents},
        {"btnEventTutorial", &GameManager::btnEventTutorial},
        {"playEvent", &GameManager::playEvent},
        {"playEventAgain", &GameManager::playEventAgain},
        {"btnEventAwards", &GameManager::btnEventAwards},
        {"btnSettings", &GameManager::btnSettings},
        {"btnSettingsMain", &GameManager::btnSettingsMain},
        {"btnAboutUs", &GameManager::btnAboutUs},
        {"btnSound", &GameManager::btnSound},
        {"btnMusic", &GameManager::btnMusic},
        {"btnVibration", &GameManager::btnVibration},
        {"btnMoreCoins", &GameManager::btnMoreCoins},
        {"btnAdMoreCoins", &GameManager::btnAdMoreCoins},
        {"btnRatePanel", &GameManager::btnRatePanel},
        {"btnRate", &GameManager::btnRate},
        {"btnMoreGames", &GameManager::btnMoreGames},
        {"WrongDifference", &GameManager::WrongDifference},
        {"StartPlaying", &GameManager::StartPlaying},
        {"btnHint", &GameManager::btnHint},
        {"callHint", &GameManager::callHint},
        {"_____OnHintsRewardedAdShow", &GameManager::OnHintsRewardedAdShow},
        {"CloseHintsRewardedPopup", &GameManager::CloseHintsRewardedPopup},
        {"rewardExtraLive", &GameManager::rewardExtraLive},
        {"rewardExtraTime", &GameManager::rewardExtraTime},
        {"MovePicture1", &GameManager::MovePicture1},
        {"MovePicture2", &GameManager::MovePicture2},
        {"resetZoom", &GameManager::resetZoom},
    };
    // The member pointer is copied into the lambda, while the manager is captured by address, so a
    // bound action must not run after the manager is gone.
    for (const Entry& e : entries)
        bindAction(e.name, [this, action = e.action] { (this->*action)(); });
    bindAction("btnLevel", [this] { m_openers.btnLevel(); });
    bindAction("unlockDifficultAndOpen", [this] { m_openers.unlockDifficultAndOpen(); });
    bindAction("LeaveGameNo", [this] { m_navigation.LeaveGameNo(); });
    bindAction("btnSupportPage", [this] { m_coins.btnSupportPage(); });
    bindAction("btnNextDailyChallenge", [this] { btnNextDailyChallenge(); });
    bindAction("showPopUp", [this] { m_daily.showPopUp(); });
    bindAction("showButton", [this] { m_daily.showButton(); });
    bindAction("playTodaysChallenge", [this] { m_daily.playToday(); });
    // Both arrows share one method; the lambda supplies the direction, -1 or 1.
    bindAction("btnCalendarPrev", [this] { m_daily.btnCalendarStep(-1); });
    bindAction("btnCalendarNext", [this] { m_daily.btnCalendarStep(1); });
    bindAction("btnCalendarDot", [this] { m_daily.btnCalendarDot(); });
    // A callback and not an action: m_navigation is constructed before m_daily, so it can't be
    // handed the daily area in its constructor.
    m_navigation.openDailyPanel = [this] { m_daily.btnDailyChallenges(); };
    bindAction("closeEventAwards", [this] { m_events.closeEventAwards(); });
    bindAction("showPostcard", [this] { m_events.showPostcard(); });
    bindAction("hidePostcard", [this] { m_events.hidePostcard(); });
}

void GameManager::declareFields(FieldBinder& binder)
{
    // An area with layout fields of its own has to be passed the binder here, as the daily and
    // event areas are.
    declareScreenFields(binder);
    m_daily.declareFields(binder);
    m_events.declareFields(binder);
}

void GameManager::awake()
{
    Instance = this;
    setProcess(true);
    m_level.awake();
}

void GameManager::start()
{
    m_launch.startScreens();
    m_events.getEventsData(); // the awards' list of completed events
    m_daily.start();
    // The scene runs this as a task owned by the manager's object, so it is handed over and not
    // finished inside start().
    scene().startTask(&gameObject(), m_level.prepareFirstOpen());
}

void GameManager::btnRestart()
{
    // The openers go first because they set the restarted flag that the daily reopening relies on.
    m_openers.btnRestart();
    if (leveltype == "DailyChallenge")
        m_daily.OpenLevelDailyChallenge(); // restarted is set: no interstitial this time
}

void GameManager::levelCompleted(const LevelInPlay& level)
{
    m_results.levelCompleted(level);
    // The general results are recorded before the daily ones, and a tutorial run doesn't count as
    // a day's challenge.
    if (level.leveltype == "DailyChallenge" && !level.isTutorial)
        m_daily.dailyCompleted();
}

void GameManager::update()
{
    m_level.update();
    m_coins.developerKey();
}

// Unqualified, the name would find this member, which takes no argument, and not the free
// function.
void GameManager::playClick() { spotdiff::playClick(*this); }

// Without the qualifier this would call itself without end.
void GameManager::LogEvent(const std::string& type, const std::string& eventLog) { spotdiff::LogEvent(type, eventLog); }

} // namespace spotdiff
