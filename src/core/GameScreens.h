#pragma once
// The screen references of the game: panels, labels, templates and colours, filled from the layout
// by object name when it loads. A plain struct; the objects live for the whole run.
#include "platform/Geometry.h"

#include <vector>

namespace spotdiff {

class FieldBinder;
class GameObject;
struct Template;

struct GameScreens {
    // Binds every field below to the layout object (or template, or palette colour) of its name.
    void declareScreenFields(FieldBinder& binder);

    // ---- Menus, messages, coins ----
    GameObject* MainUI = nullptr; // the screens' rectangle, raised above a banner
    GameObject* MainMenu = nullptr;
    GameObject* MessagePanel = nullptr;
    GameObject* MessageText = nullptr;
    GameObject* VersionText = nullptr;
    GameObject* CoinTextMain = nullptr;
    GameObject* CoinTextGP = nullptr;
    GameObject* CoinsTextMain = nullptr;
    GameObject* MoreCoinsPopup = nullptr;
    GameObject* RatePanel = nullptr;
    GameObject* LeaveGamePanel = nullptr;
    GameObject* MainActive = nullptr;
    GameObject* DailyChallengeActive = nullptr;
    GameObject* DailyChallengePanel = nullptr;
    GameObject* DailyChallengePopup = nullptr;
    GameObject* AwardsPanel = nullptr;
    GameObject* EventsPanel = nullptr;

    // ---- Level selection ----
    GameObject* LevelSelection = nullptr;
    GameObject* LevelsScroller = nullptr;
    GameObject* AllChaptersParent = nullptr;
    GameObject* LevelSelectionStarCounter = nullptr;
    GameObject* CategoryNumberTop = nullptr;
    GameObject* UnlockLevelPanel = nullptr;
    GameObject* DownloadCategoryLoader = nullptr;
    GameObject* CatDownloadFiller = nullptr;
    GameObject* catDownloadCounter = nullptr;
    const Template* BubbleLeft = nullptr;
    const Template* BubbleRight = nullptr;

    // ---- Settings (the main menu's drawer and the game screen's panel) ----
    GameObject* SettingsMain = nullptr;
    GameObject* AboutUsPanel = nullptr;
    GameObject* SettingsPanel = nullptr;
    GameObject* SoundOnMain = nullptr;
    GameObject* SoundOffMain = nullptr;
    GameObject* MusicOnMain = nullptr;
    GameObject* MusicOffMain = nullptr;
    GameObject* VibrationOnMain = nullptr;
    GameObject* VibrationOffMain = nullptr;
    GameObject* SoundOn = nullptr;
    GameObject* SoundOff = nullptr;
    GameObject* MusicOn = nullptr;
    GameObject* MusicOff = nullptr;
    GameObject* VibrationOn = nullptr;
    GameObject* VibrationOff = nullptr;
    GameObject* BGMusic = nullptr;
    GameObject* soundManager = nullptr;

    // ---- The game screen ----
    GameObject* GameplayPanel = nullptr;
    GameObject* ExitLevelPanel = nullptr;
    GameObject* LevelCompletePanel = nullptr;
    GameObject* LevelCompletePanelDailyChallenge = nullptr;
    GameObject* GameOverPanelLives = nullptr;
    GameObject* GameOverPanelTime = nullptr;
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
    GameObject* HintText = nullptr;
    GameObject* HintAdIcon = nullptr;
    GameObject* TopNotch = nullptr;
    GameObject* HintPanel = nullptr;
    GameObject* HintPosObj = nullptr;
    GameObject* HintsRewardedPopup = nullptr;
    GameObject* ZoomText1 = nullptr;
    GameObject* ZoomText2 = nullptr;
    GameObject* FillCounterTextLC = nullptr;
    GameObject* LevelCompleteCounterSlider = nullptr;
    std::vector<GameObject*> FakeAds; // our own promotion pictures on the level-complete screen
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

    // ---- Colours ----
    Color TopNotchColor {1, 1, 1, 1};
    Color TopLevelFinishColor {1, 1, 1, 1};
    // The top notch's colour while a level is played: opaque white, or its counterpart in the dark
    // theme (the theme manager keeps it, and TopNotchColor, in step with the theme).
    Color TopNotchPlayColor {1, 1, 1, 1};
};

} // namespace spotdiff
