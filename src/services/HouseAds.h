#pragma once
// The panels of the desktop's house ads, the screen both desktop ad networks draw on:
// - the interstitial, a full-screen promotion whose close button appears after a countdown;
// - the rewarded video, a showcase of our own level pictures that plays for kVideoSeconds, pays
//   when it has played to its end and then closes by itself (its close button ends it early,
//   unpaid);
// - the banner, a strip at the bottom promoting the daily challenge and the seasonal event;
// - the app-open ad, a welcome card with a close button after a short countdown.
// Everything runs on game time, so fixed-step runs repeat exactly.
#include "platform/Component.h"
#include "platform/services/HouseAdScreen.h"

#include <string>
#include <vector>

namespace spotdiff {

class DesktopAdProvider;
class GameObject;

class HouseAds : public Component, public HouseAdScreen {
public:
    static constexpr float kInterstitialCountdown = 5;
    static constexpr float kAppOpenCountdown = 3;
    static constexpr float kVideoSeconds = 6;
    static constexpr float kVideoPictureSeconds = 2; // each showcase picture stays this long
    static constexpr float kBannerTurnSeconds = 6;   // the banner's two promotions take turns

    HouseAds();
    ~HouseAds() override;

    void declareFields(FieldBinder& binder) override;
    void awake() override;
    void update() override;

    void present(AdFormat format, DesktopAdProvider& network) override;
    void dismiss(AdFormat format) override;

    GameObject* AdBanner = nullptr;
    GameObject* AdBannerTitle = nullptr;
    GameObject* AdBannerText = nullptr;
    GameObject* AdInterstitial = nullptr;
    GameObject* AdInterstitialPicture = nullptr;
    GameObject* AdCountdown = nullptr;
    GameObject* btnCloseAd = nullptr;
    GameObject* AdRewardedVideo = nullptr;
    GameObject* AdVideoPicture = nullptr;
    GameObject* AdVideoSpot = nullptr;
    GameObject* AdVideoProgress = nullptr;
    GameObject* AdVideoTime = nullptr;
    GameObject* AdAppOpen = nullptr;
    GameObject* AdAppOpenCountdown = nullptr;
    GameObject* btnCloseAppOpen = nullptr;

private:
    struct Playing {
        DesktopAdProvider* network = nullptr; // who showed it, told when it ends
        double since = 0;                     // game time it came on screen
        bool on = false;
    };
    Playing& playing(AdFormat format) { return m_playing[static_cast<size_t>(format)]; }
    GameObject* panel(AdFormat format) const;
    void end(AdFormat format, bool watched);
    void showPicture(GameObject* target, int level);
    void stepVideo(double elapsed);
    void stepCountdown(GameObject* countdown, GameObject* close, float seconds, double elapsed);
    void stepBanner(double elapsed);
    void refreshProcess();

    std::vector<DesktopAdProvider*> m_networks;
    Playing m_playing[4];
    int m_videoPicture = -1;                   // the showcase picture on screen
    int m_videos = 0;                          // videos begun, so each starts elsewhere in the showcase
    int m_bannerTurn = -1;
};

} // namespace spotdiff
