#pragma once
// The game screen's manager: the single instance every other part reaches for the screens, the
// player's progress and the messages.
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Result.h"
#include "platform/Task.h"

#include <filesystem>
#include <string>
#include <vector>

namespace spotdiff {

class GameObject;
struct Template;

class GameManager : public Component {
public:
    static GameManager* Instance;

    GameManager();
    ~GameManager() override;

    void declareFields(FieldBinder& binder) override;
    void awake() override;
    void start() override;

    // ==== Navigation, progress, settings, coins (owned by the screens work) ====
    // The definitions live in GameManagerScreens.cpp.
    void showMessage(const std::string& msg);
    void HideMessagePanel();

    // Launch: first-run seeding, settings, grids, labels (run from start()).
    void startScreens();
    void bindScreenActions();
    void declareScreenFields(FieldBinder& binder);
    // Level selection, locks and unlocking.
    void UpdateLevelData(bool downloadNewCat);
    void UpdateThumbnails();
    void openInternalLevel(int levelNumber);
    void OpenLevel(int levelNumber);
    void showLockBubble();
    void UnlockLevel();
    void UnlockLevelandPlay();
    void btnUnlockLevelVideo();
    void btnUnlockLevelCoins();
    void CloseUnlockLevelPanel();
    bool isDifficultLevel(int levelNumber) const;
    static bool isLevelUnlocked(int levelNumber);
    static bool isLevelCompleted(int levelNumber);
    // Opens a chapter level with the opener of its type (built-in up to 100, file levels above).
    void openChapterLevel(int levelNumber);
    // Chapter download (no fetch exists yet: every attempt ends by the time-out).
    void DownloadCategory();
    void CheckCategoryDownloaded();
    void downloadTimeoutStep(float deltaTime);
    // Navigation.
    void btnPlay();
    void btnBack();
    void ExitLevel();
    void cancelExitLevel();
    void btnMain();
    void backToLevelGrid();
    // Ends the tutorial state when a level is left (the tutorial flag and the zoom step's flag).
    void leaveTutorial();
    void btnNext();
    void btnRestart();
    void btnTutorial();
    void btnExitGame();
    void btnDailyChallenges();
    void btnAwards();
    void btnEvents();
    // The system back key, once a frame (run by BackKeyHandler).
    void handleEscape();
    bool levelSelectionShowing() const;
    bool settingsDrawerOpen() const;
    void setLevelSelectionShown(bool shown);
    // Settings.
    void btnSettings();
    void btnSettingsMain();
    void btnAboutUs();
    void btnSound();
    void btnMusic();
    void btnVibration();
    void CheckSettings();
    void LightVibration();
    void HardVibration();
    // The top notch's colour while a level is played: opaque white, or its counterpart in the dark
    // theme (the theme manager keeps it, and TopNotchColor, in step with the theme).
    Color TopNotchPlayColor {1, 1, 1, 1};
    // Colours an object made from a template after launch (icons, hearts, bubbles) for the theme.
    void themeObject(GameObject& object) const;
    // Coins, rating, store links.
    void btnMoreCoins();
    void btnAdMoreCoins();
    void ShowRateWithCounter1();
    void ShowRateWithCounter3();
    void ShowRateWithCounter10();
    void ShowRateOnDailyChallenge();
    void btnRatePanel();
    void btnRate();
    void btnMoreGames();
    void OpenUrl(const std::string& url);
    Task requestReview();
    void playClick();

    // Screen state.
    std::vector<int> DifficultLevels {11, 31, 51, 71, 91};
    std::vector<GameObject*> AllLevelButtons; // entry n-1 is the button of level n
    int tmpLevelNum = 0;
    bool downloadingCategory = false;
    std::string catName;
    int catStartID = 0;
    int catEndID = 0;
    float sessionTimeoutTime = 0;
    std::vector<int> CategoriesScrollerText;
    // Lock bubble bookkeeping: the level whose bubble is up, and whether the current press closed it.
    int bubbleLevel = 0;
    bool bubbleClosedByPress = false;
    bool bubblePressHandled = false; // this frame's press has closed the bubbles already
    // Any press closes the lock bubbles, once per press: the per-frame step does it, or the level
    // opener first when the press went down and up within one frame.
    void closeBubblesOnPress();

    // Coins: the balance "TotalCoins" and its three labels.
    void AddCoins(int coins);
    void DeductCoins(int coins);
    // A progression event ("start", "complete", "fail") for the analytics client.
    void LogEvent(const std::string& type, const std::string& eventLog);

    // Panels and labels bound from the layout by name.
    GameObject* MainMenu = nullptr;
    GameObject* MessagePanel = nullptr;
    GameObject* MessageText = nullptr;
    GameObject* VersionText = nullptr;
    GameObject* CoinTextMain = nullptr;
    GameObject* CoinTextGP = nullptr;
    GameObject* CoinsTextMain = nullptr;
    GameObject* LevelSelection = nullptr;
    GameObject* LevelsScroller = nullptr;
    GameObject* AllChaptersParent = nullptr;
    GameObject* LevelSelectionStarCounter = nullptr;
    GameObject* CategoryNumberTop = nullptr;
    GameObject* UnlockLevelPanel = nullptr;
    GameObject* DownloadCategoryLoader = nullptr;
    GameObject* CatDownloadFiller = nullptr;
    GameObject* catDownloadCounter = nullptr;
    GameObject* MainActive = nullptr;
    GameObject* DailyChallengeActive = nullptr;
    GameObject* DailyChallengePanel = nullptr;
    GameObject* DailyChallengePopup = nullptr;
    GameObject* AwardsPanel = nullptr;
    GameObject* EventsPanel = nullptr;
    GameObject* LeaveGamePanel = nullptr;
    GameObject* SettingsMain = nullptr;
    GameObject* AboutUsPanel = nullptr;
    GameObject* RatePanel = nullptr;
    GameObject* MoreCoinsPopup = nullptr;
    GameObject* HintText = nullptr;
    GameObject* HintAdIcon = nullptr;
    GameObject* SoundOnMain = nullptr;
    GameObject* SoundOffMain = nullptr;
    GameObject* MusicOnMain = nullptr;
    GameObject* MusicOffMain = nullptr;
    GameObject* VibrationOnMain = nullptr;
    GameObject* VibrationOffMain = nullptr;
    GameObject* BGMusic = nullptr;
    const Template* BubbleLeft = nullptr;
    const Template* BubbleRight = nullptr;

    // Play state and game-screen panels that navigation needs (loadLevel and ResetGameplay are
    // defined with the level play, in play/GameManagerPlay.cpp).
    void loadLevel(int level);
    void ResetGameplay();
    std::string leveltype;
    int selectedlevel = 0;
    bool isTutorial = false;
    int handCounter = 0;
    bool restarted = false;
    std::string currentEventName;
    GameObject* GameplayPanel = nullptr;
    GameObject* ExitLevelPanel = nullptr;
    GameObject* SettingsPanel = nullptr;
    GameObject* LevelCompletePanel = nullptr;
    GameObject* LevelCompletePanelDailyChallenge = nullptr;
    GameObject* GameOverPanelLives = nullptr;
    GameObject* GameOverPanelTime = nullptr;
    GameObject* soundManager = nullptr;
    GameObject* SoundOn = nullptr;
    GameObject* SoundOff = nullptr;
    GameObject* MusicOn = nullptr;
    GameObject* MusicOff = nullptr;
    GameObject* VibrationOn = nullptr;
    GameObject* VibrationOff = nullptr;

    // ==== Level play: set-up, finds, wrong taps, clock, hints, zoom (owned by the play work) ====
    // The definitions live in play/GameManagerPlay.cpp (loadLevel and ResetGameplay included).
    // Level set-up and reset.
    // Puts a level's picture on both play pictures and both level-complete pictures and its
    // difference layer over the second one, decoding each file once. For the level openers.
    Status showLevelPictures(const std::filesystem::path& picture, const std::filesystem::path& differences);
    void genDiffIcons();
    void updateHearts(int remaininglives);
    void StartPlaying();
    static std::string timeWithFormat(float timer);
    static void SetRect(GameObject* trs, float left, float top, float right, float bottom);
    static int getIndex(const std::vector<GameObject*>& list, const GameObject* item);
    // Wrong taps, lives, clock, failure.
    void WrongDifference();
    void levelFailEvent();
    void rewardExtraLive();
    void rewardExtraTime();
    void giveExtraLive();
    void giveExtraTime();
    // Hints and the tutorial.
    void btnHint();
    void callHint();
    void OnHintsRewardedAdShow(); // the action "_____OnHintsRewardedAdShow"
    void CloseHintsRewardedPopup();
    void giveHints();
    void GenHandZoomAnim();
    // Zoom and pan of the play pictures.
    void resetZoom();
    void resetZoomSnap();
    void MovePicture1();
    void MovePicture2();
    Vec2 MultiTouchPosition() const;
    // The per-frame routine: developer keys, zoom labels, the clock, the press position.
    void update() override;

    // Play state.
    int DiffCount = 0;
    int FoundDiffCount = 0;
    int LivesCount = 3;
    int RemainingLives = 0; // lives lost so far
    float _timer = 0;
    bool startPlaying = false;
    Vec2 touchPos;
    // Keys of the daily challenge being played (the daily-challenge work sets them).
    std::string currentDailyChallengeDate;
    std::string currentMonthYear;

    // Game-screen objects bound from the layout by name.
    GameObject* Picture1 = nullptr;
    GameObject* Picture1Content = nullptr; // object name "ContentPic1"
    GameObject* Picture2Content = nullptr;
    GameObject* Picture2DiffImage = nullptr;
    GameObject* LCPictureContent1 = nullptr;
    GameObject* LCPictureContent2 = nullptr;
    GameObject* DiffIconParent = nullptr;
    GameObject* HeartsParent = nullptr;
    GameObject* Lives = nullptr;
    GameObject* Timer = nullptr;
    GameObject* RemainingTimeText = nullptr;
    GameObject* DiffCountText = nullptr;
    GameObject* LevelNumberTextGP = nullptr;
    GameObject* HintCounterBG = nullptr;
    GameObject* TopNotch = nullptr;
    GameObject* HintPanel = nullptr;
    GameObject* HintPosObj = nullptr;
    GameObject* HintsRewardedPopup = nullptr;
    GameObject* ZoomText1 = nullptr;
    GameObject* ZoomText2 = nullptr;
    GameObject* FillCounterTextLC = nullptr;
    GameObject* LevelCompleteCounterSlider = nullptr;
    ObjectHandle tmpButton1; // the tutorial's zoom-step target on the first picture
    ObjectHandle tmpButton2; // and its twin on the second
    const Template* DifferenceButton = nullptr;
    const Template* DiffIconPrefab = nullptr;
    const Template* HeartsPrefab = nullptr;
    const Template* HandClickAnim = nullptr;
    const Template* HandPinchAnim = nullptr;
    const Template* WrongIcon = nullptr;
    const Template* TimerMinusAnim = nullptr;
    const Template* HintAnim = nullptr;
    const Template* DiffEffect = nullptr;
    const Template* CoinsParticlesPrefab = nullptr;
    Color TopNotchColor {1, 1, 1, 1};
    Color TopLevelFinishColor {1, 1, 1, 1};
    class Dragable* _dragable = nullptr;
    class DownloadFile* _downloader = nullptr;
    class SoundManager* sounds() const; // the component on soundManager

private:
    // Wiring of this section, called from the constructor, declareFields and awake.
    void bindPlayActions();
    void declarePlayFields(FieldBinder& binder);
    void awakePlay();
    void layOutRow(GameObject* parent, float spacing);
    void removeTagged(const char* tag);
    void endHint();
    void levelTimeOver();
    bool shownNow(const GameObject* o) const { return o && o->isShown(); }
    double m_lastPressTime = -10;
    bool m_doubleTapPress = false; // the press now down is the second of a double tap (a zoom)
    // A wrong tap waits out the double-tap window: if a second press follows close by, the pair
    // was a zoom and the first tap costs nothing.
    struct PendingWrongTap {
        bool waiting = false;
        double pressTime = 0;
        Vec2 position;        // where the pointer was released
        GameObject* pressed = nullptr; // the picture content that took the press
    };
    PendingWrongTap m_pendingWrongTap;
    void applyWrongTap(GameObject* pressed, Vec2 pointer);
public:
};

} // namespace spotdiff
