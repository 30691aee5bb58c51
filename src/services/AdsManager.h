#pragma once
// When ads appear and what a watched rewarded video pays, on the ad provider layer of the
// platform. A rewarded video pays when the provider reports it was watched to the end; closing it
// early, or a failure, pays nothing. With no video loaded the player is told "No ads available!"
// and a new one is requested.
// FIXME: the remote switches, the interstitial counters and thresholds, the tutorial gate, the
// interstitial in place of a missing video, the second network and the app-open ad are missing.
#include "platform/Component.h"

#include <functional>
#include <map>
#include <string>

namespace spotdiff {

struct AdNotice;

class AdsManager : public Component {
public:
    enum class RewardType { MoreCoins = 0, UnlockLevel = 1, MoreLiveGP = 2, MoreTimeGP = 3, UnlockDifficultLevel = 4, Hint = 5 };

    static AdsManager* Instance;
    AdsManager();
    ~AdsManager() override;

    // The operation on GameManager that pays a reward; set by the part that owns the reward.
    void setGrant(RewardType type, std::function<void()> grant) { m_grants[type] = std::move(grant); }
    // How a message reaches the player (the game's message panel).
    void setMessageSink(std::function<void(const std::string&)> show) { m_showMessage = std::move(show); }

    void InitAds();
    void ShowRewardedVideo(RewardType rewardType);
    void ShowRewardedVideo(int rewardType) { ShowRewardedVideo(static_cast<RewardType>(rewardType)); }
    void RequestBanner();
    void HideBanner();
    void RequestInterstitial();
    void RequestRewardedVideo();
    void ShowInterstital();
    void ShowInterstitalForEvent(float delay);
    void showInterstitalOnComplete();
    void showInterstitalOnCompleteDC();
    void showInterstitalOnCompleteNextButton();
    void showInterstitalOnFail();
    void showInterstitalOnPause();
    void showInterstitalOnResume();

    // The reward of the video being shown (stored as its number, as callers pass it).
    int rt = 0;

private:
    void onAdNotice(const AdNotice& notice);
    void showInterstitialWithDelay();
    void giveReward();
    std::map<RewardType, std::function<void()>> m_grants;
    std::function<void(const std::string&)> m_showMessage;
    bool m_listening = false;
};

} // namespace spotdiff
