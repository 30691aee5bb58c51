#pragma once
// When ads appear and what a rewarded video pays, on the ad provider layer of the platform: the ad
// network (all four formats) and a second network behind it, the fallback for interstitials and
// rewarded videos.
//
// Every decision reads the remote switches ("ShowAds", "ShowInterstital", …, on only when the
// text is "True" exactly) and thresholds from the preference store at the moment it acts. Each
// counted interstitial trigger adds one to its counter; the trigger asks for an interstitial when
// the counter equals its threshold and the counter goes back to 0 then, or whenever it stands
// above the threshold (so a threshold of 0 or less never asks).
//
// A rewarded video pays only when its provider reports it watched to the end; closing it early,
// or a failure, pays nothing. With no video anywhere the interstitial stands in for it (and pays
// when closed); with neither the player is told "No ads available!".
#include "platform/Component.h"

#include <functional>
#include <map>
#include <string>

namespace spotdiff {

class AdProvider;
class GameObject;
struct AdNotice;
struct GameScreens;

class AdsManager : public Component {
public:
    enum class RewardType { MoreCoins = 0, UnlockLevel = 1, MoreLiveGP = 2, MoreTimeGP = 3, UnlockDifficultLevel = 4, Hint = 5 };

    // The main UI's bottom inset while a banner is on, in UI units.
    static constexpr float kBannerInset = 180;

    static AdsManager* Instance;
    AdsManager();
    ~AdsManager() override;

    // The operation on GameManager that pays a reward; set by the part that owns the reward.
    void setGrant(RewardType type, std::function<void()> grant) { m_grants[type] = std::move(grant); }
    // How a message reaches the player (the game's message panel).
    void setMessageSink(std::function<void(const std::string&)> show) { m_showMessage = std::move(show); }
    // The panels the ads hide or raise, and what they ask of the level in play: whether the
    // tutorial runs and whether the level is a daily challenge.
    void setScreens(GameScreens* screens) { m_screens = screens; }
    void setPlayState(std::function<bool()> tutorialRunning, std::function<bool()> dailyChallenge)
    {
        m_tutorialRunning = std::move(tutorialRunning);
        m_dailyChallenge = std::move(dailyChallenge);
    }

    void InitAds();
    void ShowRewardedVideo(RewardType rewardType);
    void ShowRewardedVideo(int rewardType) { ShowRewardedVideo(static_cast<RewardType>(rewardType)); }
    void RequestBanner();
    void ShowBanner();
    void HideBanner();
    void RequestInterstitial();
    void RequestRewardedVideo();
    void LoadAppOpenAd();
    void ShowInterstital();
    void ShowInterstitalForEvent(float delay);
    void showInterstitalOnComplete();
    void showInterstitalOnCompleteDC();
    void showInterstitalOnCompleteNextButton();
    void showInterstitalOnFail();
    void showInterstitalOnPause();
    void showInterstitalOnResume();

    // An interstitial, rewarded video or app-open ad of either network is on screen (the level's
    // clock stands still under it, as a phone's game does under an ad's screen).
    bool fullScreenAdShowing() const { return m_fullScreen > 0; }

    // The reward of the video being shown (stored as its number, as callers pass it).
    int rt = 0;
    // Set while a reward is paid through an interstitial in place of a video.
    bool giveRewardOnInterstital = false;
    // The second network has a rewarded video loaded.
    bool hasrewarded = false;

private:
    void onAdNotice(const AdNotice& notice);
    void countFullScreen(const AdNotice& notice);
    void onSecondNetworkNotice(const AdNotice& notice);
    void onAppOpenNotice(const AdNotice& notice);
    void onBannerNotice(const AdNotice& notice);
    void showInterstitialWithDelay();
    void callInterWithDelay();
    void CloseInterstital();
    void giveReward();
    void loadSecondNetwork();
    void hideOfferPanels();
    void setMainUiInset(float bottom);
    bool interstitialGate() const;
    bool tutorialRunning() const { return m_tutorialRunning && m_tutorialRunning(); }
    bool dailyChallenge() const { return m_dailyChallenge && m_dailyChallenge(); }
    // One counted trigger: counter and threshold keys, and what it asks for when due.
    void countTrigger(const char* counter, const char* threshold, void (AdsManager::*request)());

    std::map<RewardType, std::function<void()>> m_grants;
    std::function<void(const std::string&)> m_showMessage;
    std::function<bool()> m_tutorialRunning;
    std::function<bool()> m_dailyChallenge;
    GameScreens* m_screens = nullptr;
    bool m_listening = false;
    bool m_bannerView = false;    // a banner is created (loading or on screen)
    bool m_bannerShown = false;   // and it is on screen
    int m_fullScreen = 0;         // full-screen ads on screen
    bool m_appOpenWanted = false; // the launch's app-open ad is loading and shows when it fills
};

} // namespace spotdiff
