#pragma once
// The remote configuration: "Remote.json" from the content root, fetched at every launch and copied
// field by field into the preference store, where the ads, the level set-up, the music and the daily
// popup read it when they act. Offline at launch, fixed defaults are written instead.
//
// NOTE: a file that is not a JSON object, or whose members have the wrong type, changes nothing in the
// store: the whole file is checked before the first key is written, and the error is logged.
#include "platform/Component.h"
#include "platform/Result.h"
#include "platform/Task.h"

#include <cstdint>
#include <string>

namespace spotdiff {

class RemoteConfigs : public Component {
public:
    struct Config {
        std::string ShowAds;
        std::string ShowAppOpenAd;
        std::string ShowBanner;
        std::string ShowInterstital;
        std::string ShowRewardedVideo;
        std::string ShowDailyPopupOnLaunch;
        std::int32_t NumberOfLaunchForReview = 0;
        std::int32_t NumberOfLevelComplete = 0;
        std::int32_t NumberOfLevelCompleteNextButton = 0;
        std::int32_t NumberOfLevelFail = 0;
        std::int32_t NumberOfPause = 0;
        std::int32_t NumberOfPauseDailyChallenge = 0;
        std::int32_t NumberOfResume = 0;
        std::int32_t NumberOfResumeDailyChallenge = 0;
        std::int32_t NumberOfLives = 0;
        std::string isChristmas;
    };

    static RemoteConfigs* Instance;
    RemoteConfigs();
    ~RemoteConfigs() override;

    // The record last parsed from the file this run; empty texts and zeros before that.
    Config remoteConfig;

    void DownloadRemoteConfig();
    static Task _checkJson(std::string path, std::string filename);
    // Reads the data folder's file and applies it; without the file, writes the offline defaults.
    Status readJson(const std::string& filename);
    // remoteConfig as JSON (the file's member names) on the system clipboard.
    void writeJson();
    static void delFile(const std::string& filename);

    // The offline defaults; "Number_of_lives" only where it is missing.
    static void writeDefaults();
    // Seeds nine keys that do not exist yet (the five ad switches and four thresholds); never overwrites.
    static void setDefaultConfigValues();
    // The file's text as a record; a failure for text that is not a JSON object or a member of the
    // wrong type (a number member must be an integer that fits 32 bits).
    static Result<Config> parse(const std::string& text);
    static std::string toJson(const Config& config);

    void onEnable() override;
    void update() override;

private:
    bool m_launched = false;
};

} // namespace spotdiff
