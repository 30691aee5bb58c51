/*
 * Ties the screen fields of the struct to the names they carry in the layout, so that other game
 * code can use plain pointers instead of looking objects up by name. One method hands the binder a
 * name together with the field to fill, in four groups: single objects, templates, one list of
 * objects, and colours. The pointers are null until they are bound, and the names are plain
 * strings that the compiler cannot check against the layout.
 */
#include "core/GameScreens.h"

#include "platform/Layout.h"

#include <initializer_list>
#include <utility>

namespace spotdiff {

// A new field needs a row here as well as its declaration in the header. Without the row a pointer
// stays null, and helpers such as setShown and setLabel skip a null object silently, so the
// omission shows only as a screen part that does not react.
void GameScreens::declareScreenFields(FieldBinder& binder)
{
    // Each pair holds the address of a member, so although the loop copies the pair, *field is
    // still the struct's own pointer. The string is the lookup name and may differ from the
    // member: the row "ContentPic1" ends as binder.object("ContentPic1", Picture1Content).
    // Renaming a member is therefore free, while changing a string needs the same change in the
    // layout.
    for (auto [name, field] : std::initializer_list<std::pair<const char*, GameObject**>> {
             {"MainUI", &MainUI},
             {"MainMenu", &MainMenu},
             {"MessagePanel", &MessagePanel},
             {"MessageText", &MessageText},
             {"VersionText", &VersionText},
             {"CoinTextMain", &CoinTextMain},
             {"CoinTextGP", &CoinTextGP},
             {"CoinsTextMain", &CoinsTextMain},
             {"MoreCoinsPopup", &MoreCoinsPopup},
             {"RatePanel", &RatePanel},
             {"LeaveGamePanel", &LeaveGamePanel},
             {"MainActive", &MainActive},
             {"DailyChallengeActive", &DailyChallengeActive},
             {"DailyChallengePanel", &DailyChallengePanel},
             {"DailyChallengePopup", &DailyChallengePopup},
             {"AwardsPanel", &AwardsPanel},
             {"EventsPanel", &EventsPanel},
             {"LevelSelection", &LevelSelection},
             {"LevelsScroller", &LevelsScroller},
             {"AllChaptersParent", &AllChaptersParent},
             {"LevelSelectionStarCounter", &LevelSelectionStarCounter},
             {"CategoryNumberTop", &CategoryNumberTop},
             {"UnlockLevelPanel", &UnlockLevelPanel},
             {"DownloadCategoryLoader", &DownloadCategoryLoader},
             {"CatDownloadFiller", &CatDownloadFiller},
             {"catDownloadCounter", &catDownloadCounter},
             {"SettingsMain", &SettingsMain},
             {"AboutUsPanel", &AboutUsPanel},
             {"SettingsPanel", &SettingsPanel},
             {"SoundOnMain", &SoundOnMain},
             {"SoundOffMain", &SoundOffMain},
             {"MusicOnMain", &MusicOnMain},
             {"MusicOffMain", &MusicOffMain},
             {"VibrationOnMain", &VibrationOnMain},
             {"VibrationOffMain", &VibrationOffMain},
             {"SoundOn", &SoundOn},
             {"SoundOff", &SoundOff},
             {"MusicOn", &MusicOn},
             {"MusicOff", &MusicOff},
             {"VibrationOn", &VibrationOn},
             {"VibrationOff", &VibrationOff},
             {"BGMusic", &BGMusic},
             {"soundManager", &soundManager},
             {"GameplayPanel", &GameplayPanel},
             {"ExitLevelPanel", &ExitLevelPanel},
             {"LevelCompletePanel", &LevelCompletePanel},
             {"LevelCompletePanelDailyChallenge", &LevelCompletePanelDailyChallenge},
             {"GameOverPanelLives", &GameOverPanelLives},
             {"GameOverPanelTime", &GameOverPanelTime},
             {"Picture1", &Picture1},
             {"ContentPic1", &Picture1Content},
             {"Picture2Content", &Picture2Content},
             {"Picture2DiffImage", &Picture2DiffImage},
             {"LCPictureContent1", &LCPictureContent1},
             {"LCPictureContent2", &LCPictureContent2},
             {"DiffIconParent", &DiffIconParent},
             {"HeartsParent", &HeartsParent},
             {"Lives", &Lives},
             {"Timer", &Timer},
             {"RemainingTimeText", &RemainingTimeText},
             {"DiffCountText", &DiffCountText},
             {"LevelNumberTextGP", &LevelNumberTextGP},
             {"HintCounterBG", &HintCounterBG},
             {"HintText", &HintText},
             {"HintAdIcon", &HintAdIcon},
             {"TopNotch", &TopNotch},
             {"HintPanel", &HintPanel},
             {"HintPosObj", &HintPosObj},
             {"HintsRewardedPopup", &HintsRewardedPopup},
             {"ZoomText1", &ZoomText1},
             {"ZoomText2", &ZoomText2},
             {"FillCounterTextLC", &FillCounterTextLC},
             {"LevelCompleteCounterSlider", &LevelCompleteCounterSlider},
         })
        binder.object(name, *field);
    // Templates need their own list because their fields are const Template pointers; a row put in
    // the wrong list does not compile.
    for (auto [name, field] : std::initializer_list<std::pair<const char*, const Template**>> {
             {"BubbleLeft", &BubbleLeft},
             {"BubbleRight", &BubbleRight},
             {"DifferenceButton", &DifferenceButton},
             {"DiffIconPrefab", &DiffIconPrefab},
             {"HeartsPrefab", &HeartsPrefab},
             {"HandClickAnim", &HandClickAnim},
             {"HandPinchAnim", &HandPinchAnim},
             {"WrongIcon", &WrongIcon},
             {"TimerMinusAnim", &TimerMinusAnim},
             {"HintAnim", &HintAnim},
             {"DiffEffect", &DiffEffect},
             {"CoinsParticlesPrefab", &CoinsParticlesPrefab},
         })
        binder.prefab(name, *field);
    // A vector under a single name, so it cannot join the lists of single pointers above.
    binder.objects("FakeAds", FakeAds);
    binder.color("TopNotchColor", TopNotchColor);
    // TopNotchPlayColor is not bound here: it keeps its opaque white default until other code
    // assigns it.
    binder.color("TopLevelFinishColor", TopLevelFinishColor);
}

} // namespace spotdiff
