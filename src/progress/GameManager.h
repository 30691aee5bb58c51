#pragma once
// The game manager: the object the layout binds to. Its fields are the screen references
// (GameScreens) and the state of the areas below, its operations the ones buttons and delayed
// calls name; each forwards to the class that owns its area:
//   LevelInPlay      the level in play (set-up, finds, wrong taps, clock, hints, zoom)
//   LevelGrids       the chapter grids and a level's saved state
//   LevelLocks       lock bubbles, the unlock panel, unlocking
//   LevelOpeners     opening chapter levels, next, restart, the tutorial
//   ChapterDownload  a chapter's download from the grid
//   Navigation       moving between the screens, messages, the back key
//   GameSettings     settings and the theme of objects made after launch
//   CoinsAndRating   coins, rate prompts, store links
//   LevelResults     what a completed or failed level leaves behind
//   Launch           the seeding and labels of a launch
//   DailyChallenges  the main menu's daily slots and pop-up, the calendar, a day's level, awards
// It answers the level's LevelHost, which is how play reaches the screens around it.
#include "core/ContentFiles.h"
#include "core/GameScreens.h"
#include "core/Vibration.h"
#include "core/ProgressKeys.h"
#include "platform/Component.h"
#include "platform/ComponentHandle.h"
#include "platform/GameObject.h"
#include "platform/Result.h"
#include "platform/Task.h"
#include "play/LevelHost.h"
#include "play/LevelInPlay.h"
#include "progress/ChapterDownload.h"
#include "progress/DailyChallenges.h"
#include "progress/EventPlay.h"
#include "progress/GameSettings.h"
#include "progress/Launch.h"
#include "progress/LevelGrids.h"
#include "progress/LevelLocks.h"
#include "progress/LevelOpeners.h"
#include "progress/LevelResults.h"
#include "progress/Navigation.h"
#include "services/CoinsAndRating.h"
#include "services/RemoteConfigs.h"

#include <filesystem>
#include <string>
#include <vector>

namespace spotdiff {

class DownloadFile;
class Dragable;
class SoundManager;

class GameManager : public Component, public GameScreens, public LevelHost {
    // The areas, before the fields below that refer into them (members start in this order).
    Vibration m_vibration;
    LevelInPlay m_level {*this, *this, m_vibration, *this};
    CoinsAndRating m_coins {*this};
    GameSettings m_settings {*this, m_vibration};
    LevelGrids m_grids {*this};
    Navigation m_navigation {*this, m_level, m_grids};
    LevelLocks m_locks {*this, *this, m_grids, m_navigation, m_coins, m_settings};
    LevelOpeners m_openers {*this, m_level, m_locks, m_navigation, m_settings};
    ChapterDownload m_download {*this, *this, m_navigation};
    LevelResults m_results {*this, m_grids, m_coins};
    Launch m_launch {*this, m_grids, m_locks, m_navigation, m_settings, m_coins};
    DailyChallenges m_daily {*this, *this, m_level, m_navigation, m_grids};
    EventPlay m_events {*this, m_level, m_navigation};

public:
    static GameManager* Instance;

    GameManager();
    ~GameManager() override;

    void declareFields(FieldBinder& binder) override;
    void awake() override;
    void start() override;
    // The per-frame routine: the level in play's step, then the developer's coin key.
    void update() override;

    // ==== Messages and navigation ====
    void showMessage(const std::string& msg) { m_navigation.showMessage(msg); }
    void HideMessagePanel() { m_navigation.HideMessagePanel(); }
    void btnPlay() { m_navigation.btnPlay(); }
    void btnBack() { m_navigation.btnBack(); }
    void ExitLevel() { m_navigation.ExitLevel(); }
    void cancelExitLevel() { m_navigation.cancelExitLevel(); }
    void btnMain() { m_navigation.btnMain(); }
    void backToLevelGrid() { m_navigation.backToLevelGrid(); }
    void btnExitGame() { m_navigation.btnExitGame(); }
    void btnDailyChallenges() { m_daily.btnDailyChallenges(); }
    void btnEvents() { m_events.btnEvents(); }
    void handleEscape() { m_navigation.handleEscape(); } // the system back key (run by BackKeyHandler)
    bool levelSelectionShowing() const { return m_navigation.levelSelectionShowing(); }
    bool settingsDrawerOpen() const { return m_navigation.settingsDrawerOpen(); }
    void setLevelSelectionShown(bool shown) { m_navigation.setLevelSelectionShown(shown); }

    // ==== Launch, level grids, locks and unlocking ====
    void startScreens() { m_launch.startScreens(); }
    void UpdateLevelData(bool downloadNewCat) { m_grids.UpdateLevelData(downloadNewCat); }
    void UpdateThumbnails() { m_grids.UpdateThumbnails(scene()); }
    GameObject* levelButton(int n) const { return m_grids.levelButton(n); }
    bool isDifficultLevel(int levelNumber) const { return keys::isDifficultLevel(levelNumber); }
    static bool isLevelUnlocked(int levelNumber) { return LevelGrids::isLevelUnlocked(levelNumber); }
    static bool isLevelCompleted(int levelNumber) { return LevelGrids::isLevelCompleted(levelNumber); }
    void showLockBubble() { m_locks.showLockBubble(); }
    void closeBubblesOnPress() { m_locks.closeBubblesOnPress(); }
    void UnlockLevel() { m_locks.UnlockLevel(); }
    void UnlockLevelandPlay() { m_locks.UnlockLevelandPlay(); }
    void btnUnlockLevelVideo() { m_locks.btnUnlockLevelVideo(); }
    void btnUnlockLevelCoins() { m_locks.btnUnlockLevelCoins(); }
    void CloseUnlockLevelPanel() { m_locks.CloseUnlockLevelPanel(); }
    const std::array<int, 5>& DifficultLevels = keys::kDifficultLevels;
    std::vector<ObjectHandle>& AllLevelButtons = m_grids.AllLevelButtons; // entry n-1 is the button of level n
    std::vector<int>& CategoriesScrollerText = m_grids.CategoriesScrollerText;
    int& tmpLevelNum = m_locks.tmpLevelNum;
    int& bubbleLevel = m_locks.bubbleLevel; // the level whose bubble is up
    bool& bubbleClosedByPress = m_locks.bubbleClosedByPress;
    bool& bubblePressHandled = m_locks.bubblePressHandled;

    // ==== Level openers ====
    void openChapterLevel(int levelNumber) { m_openers.openChapterLevel(levelNumber); }
    void openInternalLevel(int levelNumber) { m_openers.openInternalLevel(levelNumber); }
    void OpenLevel(int levelNumber) { m_openers.OpenLevel(levelNumber); }
    void btnNext() { m_openers.btnNext(); }
    void btnRestart();
    void btnTutorial() { m_openers.btnTutorial(); }

    // ==== Chapter download ====
    void DownloadCategory() { m_download.DownloadCategory(); }
    void CheckCategoryDownloaded() { m_download.CheckCategoryDownloaded(); }
    void downloadTimeoutStep(float deltaTime) { m_download.downloadTimeoutStep(deltaTime); }
    bool& downloadingCategory = m_download.downloadingCategory;
    std::string& catName = m_download.catName;
    int& catStartID = m_download.catStartID;
    int& catEndID = m_download.catEndID;
    float& sessionTimeoutTime = m_download.sessionTimeoutTime;

    // ==== Daily challenges and awards ====
    void DownloadDailyChallenge(const daily::Day& date, bool main) { m_daily.DownloadDailyChallenge(date, main); }
    void checkDailyChallengeAvailableMain(const std::string& file) { m_daily.checkDailyChallengeAvailableMain(file); }
    void checkDailyChallengeAvailableCalender(const std::string& file)
    {
        m_daily.checkDailyChallengeAvailableCalender(file);
    }
    void OpenLevelDailyChallenge() { m_daily.OpenLevelDailyChallenge(); }
    void ResetTodaysDate() { m_daily.ResetTodaysDate(); }
    void HideDailyChallengePopUp() { m_daily.HideDailyChallengePopUp(); }
    void btnNextDailyChallenge()
    {
        if (m_navigation.btnNextDailyChallenge())
            m_events.eventLevelLeft();
    }
    void dayChosen(const daily::Day& day) { m_daily.dayChosen(day); }
    void gotoCalendarMonth(int pageID) { m_daily.gotoCalendarMonth(pageID); }
    void btnAwardsPanel() { m_daily.btnAwardsPanel(); }
    void btnDailyAwards() { m_daily.btnDailyAwards(); }
    // The awards panel's event tab, and the event awards (also the events screen's button).
    void btnEventAwards()
    {
        m_daily.btnEventAwards();
        m_events.btnEventAwards();
    }
    DailyChallenges& daily() { return m_daily; }
    CalendarManager*& lastCalender = m_daily.lastCalender;

    // ==== The seasonal event ====
    void btnEventTutorial() { m_events.btnEventTutorial(); }
    void playEvent() { m_events.playEvent(); }
    void OpenLevelEvent(const std::string& filename) { m_events.OpenLevelEvent(filename); }
    void playEventAgain() { m_events.playEventAgain(); }
    void getEventsData() { m_events.getEventsData(); }
    bool& eventStarted = m_events.eventStarted;
    GameObject*& EventTutorialPanel = m_events.EventTutorialPanel;
    GameObject*& EventPlayButton = m_events.EventPlayButton;
    GameObject*& EventPlayAginButton = m_events.EventPlayAginButton;

    // ==== Content ====
    // Seeds missing remote-configuration keys with their defaults (never overwrites).
    void setDefaultConfigValues() { RemoteConfigs::setDefaultConfigValues(); }
    // A cached JPEG or PNG (full path) as a picture, or nothing.
    static PicturePtr LoadSprite(const std::filesystem::path& path) { return ContentFiles::LoadSprite(path); }

    // ==== Settings, theme, haptics ====
    void btnSettings() { m_settings.btnSettings(); }
    void btnSettingsMain() { m_settings.btnSettingsMain(); }
    void btnAboutUs() { m_settings.btnAboutUs(); }
    void btnSound() { m_settings.btnSound(); }
    void btnMusic() { m_settings.btnMusic(); }
    void btnVibration() { m_settings.btnVibration(); }
    void CheckSettings() { m_settings.CheckSettings(); }
    void themeObject(GameObject& object) const override { m_settings.themeObject(object); }
    void playClick();
    void LightVibration() { m_vibration.LightVibration(); }
    void HardVibration() { m_vibration.HardVibration(); }

    // ==== Coins, rating, store links ====
    void AddCoins(int coins) { m_coins.AddCoins(coins); }
    void DeductCoins(int coins) { m_coins.DeductCoins(coins); }
    void btnMoreCoins() { m_coins.btnMoreCoins(); }
    void btnAdMoreCoins() { m_coins.btnAdMoreCoins(); }
    void ShowRateWithCounter1() { m_coins.ShowRateWithCounter1(); }
    void ShowRateWithCounter3() { m_coins.ShowRateWithCounter3(); }
    void ShowRateWithCounter10() { m_coins.ShowRateWithCounter10(); }
    void ShowRateOnDailyChallenge() { m_coins.ShowRateOnDailyChallenge(); }
    void btnRatePanel() { m_coins.btnRatePanel(); }
    void btnRate() { m_coins.btnRate(); }
    void btnMoreGames() { m_coins.btnMoreGames(); }
    void OpenUrl(const std::string& url) { m_coins.OpenUrl(url); }
    Task requestReview() { return m_coins.requestReview(); }
    // A progression event ("start", "complete", "fail") for the analytics client.
    void LogEvent(const std::string& type, const std::string& eventLog);

    // ==== The level in play ====
    [[nodiscard]] Status loadLevel(int level) { return m_level.loadLevel(level); }
    void ResetGameplay() { m_level.ResetGameplay(); }
    void leaveTutorial() { m_level.leaveTutorial(); }
    [[nodiscard]] Status showLevelPictures(const std::filesystem::path& picture, const std::filesystem::path& differences)
    {
        return m_level.showLevelPictures(picture, differences);
    }
    void genDiffIcons() { m_level.genDiffIcons(); }
    void StartPlaying() { m_level.StartPlaying(); }
    SoundManager* sounds() const { return m_level.sounds(); }
    static std::string timeWithFormat(float timer) { return LevelInPlay::timeWithFormat(timer); }
    static void SetRect(GameObject* trs, float left, float top, float right, float bottom)
    {
        LevelInPlay::SetRect(trs, left, top, right, bottom);
    }
    static int getIndex(const std::vector<GameObject*>& list, const GameObject* item)
    {
        return LevelInPlay::getIndex(list, item);
    }
    // Wrong taps, lives, clock, failure.
    void WrongDifference() { m_level.lives.WrongDifference(); }
    void updateHearts(int remaininglives) { m_level.lives.updateHearts(remaininglives); }
    void levelFailEvent() { m_level.lives.levelFailEvent(); }
    void rewardExtraLive() { m_level.lives.rewardExtraLive(); }
    void rewardExtraTime() { m_level.lives.rewardExtraTime(); }
    void giveExtraLive() { m_level.lives.giveExtraLive(); }
    void giveExtraTime() { m_level.lives.giveExtraTime(); }
    // Hints and the tutorial.
    void btnHint() { m_level.hints.btnHint(); }
    void callHint() { m_level.hints.callHint(); }
    void OnHintsRewardedAdShow() { m_level.hints.OnHintsRewardedAdShow(); } // the action "_____OnHintsRewardedAdShow"
    void CloseHintsRewardedPopup() { m_level.hints.CloseHintsRewardedPopup(); }
    void giveHints() { m_level.hints.giveHints(); }
    void GenHandZoomAnim() { m_level.hints.GenHandZoomAnim(); }
    // Zoom and pan of the play pictures.
    void resetZoom() { m_level.zoom.resetZoom(); }
    void resetZoomSnap() { m_level.zoom.resetZoomSnap(); }
    void MovePicture1() { m_level.zoom.MovePicture1(); }
    void MovePicture2() { m_level.zoom.MovePicture2(); }
    Vec2 MultiTouchPosition() const { return m_level.zoom.MultiTouchPosition(); }

    // Play state.
    std::string& leveltype = m_level.leveltype;
    int& selectedlevel = m_level.selectedlevel;
    bool& isTutorial = m_level.isTutorial;
    int& handCounter = m_level.handCounter;
    bool& restarted = m_level.restarted;
    std::string& currentEventName = m_level.currentEventName;
    int& DiffCount = m_level.DiffCount;
    int& FoundDiffCount = m_level.FoundDiffCount;
    int& LivesCount = m_level.LivesCount;
    int& RemainingLives = m_level.RemainingLives; // lives lost so far
    float& _timer = m_level._timer;
    bool& startPlaying = m_level.startPlaying;
    Vec2& touchPos = m_level.touchPos;
    std::string& currentDailyChallengeDate = m_level.currentDailyChallengeDate;
    std::string& currentMonthYear = m_level.currentMonthYear;
    ObjectHandle& tmpButton1 = m_level.tmpButton1; // the tutorial's zoom-step target on the first picture
    ObjectHandle& tmpButton2 = m_level.tmpButton2; // and its twin on the second
    ComponentHandle<Dragable>& _dragable = m_level._dragable;
    ComponentHandle<DownloadFile>& _downloader = m_level._downloader;

    // ==== LevelHost: what the level in play reports ====
    void levelShown() override { m_navigation.showGameScreen(); }
    void levelCompleted(const LevelInPlay& level) override;
    void ShowFakeAd() { m_results.ShowFakeAd(); }
    void levelFailed(const LevelInPlay& level) override { m_results.levelFailed(level); }
    void levelReset() override { m_grids.UpdateLevelData(false); }

private:
    void bindActions();
};

} // namespace spotdiff
