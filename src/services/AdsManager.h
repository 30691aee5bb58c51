#pragma once
// When ads appear and what a watched rewarded video pays. The ad providers are not wired yet:
// interstitials and banners are noted in the log and skipped, and a rewarded video counts as
// watched at once and pays its reward on the next frame through the grant its owner registered.
#include "platform/Component.h"

#include <functional>
#include <map>

namespace spotdiff {

class AdsManager : public Component {
public:
    enum class RewardType { MoreCoins = 0, UnlockLevel = 1, MoreLiveGP = 2, MoreTimeGP = 3, UnlockDifficultLevel = 4, Hint = 5 };

    static AdsManager* Instance;
    AdsManager();
    ~AdsManager() override;

    // The operation on GameManager that pays a reward; set by the part that owns the reward.
    void setGrant(RewardType type, std::function<void()> grant) { m_grants[type] = std::move(grant); }

    void InitAds();
    void ShowRewardedVideo(RewardType rewardType);
    void ShowRewardedVideo(int rewardType) { ShowRewardedVideo(static_cast<RewardType>(rewardType)); }
    void RequestBanner();
    void HideBanner();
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
    int rewardedShown() const { return m_rewardedShown; } // tests

private:
    void giveReward();
    std::map<RewardType, std::function<void()>> m_grants;
    int m_rewardedShown = 0;
};

} // namespace spotdiff
