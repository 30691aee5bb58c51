#pragma once
// The preference keys of saved progress, settings and the per-launch counters, the difficult
// levels, and the one seeding that both first-run steps and every launch share.
#include <algorithm>
#include <array>
#include <string>

namespace spotdiff::keys {

// A yes/no mark of a level, chapter, day or event is written as 5, never as 1.
inline constexpr int kSet = 5;

inline constexpr const char* kFT = "FT";
inline constexpr const char* kFTS = "FTS";
inline constexpr const char* kCurrentLevel = "CurrentLevel";
inline constexpr const char* kHintCounter = "HintCounter";
inline constexpr const char* kTotalCoins = "TotalCoins";
inline constexpr const char* kSound = "Sound";
inline constexpr const char* kMusic = "Music";
inline constexpr const char* kVibration = "Vibration";
inline constexpr const char* kThemeID = "ThemeID";
inline constexpr const char* kIsRated = "isRated";
inline constexpr const char* kRateCounter1 = "RateCounter1";
inline constexpr const char* kRateCounter3 = "RateCounter3";
inline constexpr const char* kRateCounter10 = "RateCounter10";
inline constexpr const char* kRateCounterDC = "RateCounterDC";
inline constexpr const char* kEventAdCounter = "EventAdCounter";
inline constexpr const char* kIsChristmas = "isChristmas";
inline constexpr const char* kNumberOfLives = "Number_of_lives";
inline constexpr const char* kInterCounterResume = "InterCounterResume";
inline constexpr const char* kCompletedEvents = "CompletedEvents";

// The remote ad switches (on only when the text is "True" exactly) and the interstitial
// thresholds, written by the remote configuration; with the counters each trigger keeps.
inline constexpr const char* kShowAds = "ShowAds";
inline constexpr const char* kShowAppOpenAd = "ShowAppOpenAd";
inline constexpr const char* kShowBanner = "ShowBanner";
inline constexpr const char* kShowInterstital = "ShowInterstital";
inline constexpr const char* kShowRewardedVideo = "ShowRewardedVideo";
inline constexpr const char* kNumberOfLevelComplete = "Number_of_level_complete";
inline constexpr const char* kNumberOfLevelCompleteNextButton = "NumberOfLevelCompleteNextButton";
inline constexpr const char* kNumberOfLevelFail = "Number_of_level_fail";
inline constexpr const char* kNumberOfPause = "Number_of_pause";
inline constexpr const char* kNumberOfPauseDailyChallenge = "Number_of_pause_DailyChallenge";
inline constexpr const char* kNumberOfResume = "NumberOfResume";
inline constexpr const char* kNumberOfResumeDailyChallenge = "NumberOfResumeDailyChallenge";
inline constexpr const char* kInterCounterComplete = "InterCounterComplete";
inline constexpr const char* kInterCounterCompleteNextButton = "InterCounterCompleteNextButton";
inline constexpr const char* kInterCounterFail = "InterCounterFail";
inline constexpr const char* kInterCounterPause = "InterCounterPause";
inline constexpr const char* kInterCounterPauseDC = "InterCounterPauseDC";
inline constexpr const char* kInterCounterResumeDC = "InterCounterResumeDC";

// "LevelLocked_" + n: non-zero means the level is playable (the name says the opposite).
inline std::string levelLocked(int n) { return "LevelLocked_" + std::to_string(n); }
inline std::string levelCompleted(int n) { return "LevelCompleted_" + std::to_string(n); }
inline std::string categoryUnlock(const std::string& chapter) { return "CategoryUnlock_" + chapter; }
// "Completed_" + a daily challenge's date or an event's name.
inline std::string completed(const std::string& dayOrEvent) { return "Completed_" + dayOrEvent; }
// The title of the k-th completed event, k from 0.
inline std::string completedEventName(int k) { return "CompletedEventName_" + std::to_string(k); }

// The built-in levels that open only through a reward, never by play.
inline constexpr std::array<int, 5> kDifficultLevels {11, 31, 51, 71, 91};
inline bool isDifficultLevel(int n)
{
    return std::find(kDifficultLevels.begin(), kDifficultLevels.end(), n) != kDifficultLevels.end();
}

// Levels 1 to 100 except the difficult ones are playable from the start, at every launch.
inline bool isSeededUnlocked(int n) { return n >= 1 && n <= 100 && !isDifficultLevel(n); }

// Marks every seeded level playable.
// NOTE: every write is durable on its own (a sync each), so a launch writes only the keys that
// do not hold the mark already; the store ends the same as if all 95 were written.
void seedBuiltInUnlocks();

} // namespace spotdiff::keys
