#include "services/AdsManager.h"

#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/services/AdProvider.h"

namespace spotdiff {

namespace {

AdProvider* provider() { return Services::get().ads; }

} // namespace

AdsManager* AdsManager::Instance = nullptr;

AdsManager::AdsManager()
{
    Instance = this;
    bindAction("showInterstitialWithDelay", [this] { showInterstitialWithDelay(); });
}

AdsManager::~AdsManager()
{
    if (m_listening)
        if (AdProvider* ads = provider())
            ads->setListener({});
    if (Instance == this)
        Instance = nullptr;
}

void AdsManager::InitAds()
{
    AdProvider* ads = provider();
    if (!ads) {
        logError("ads: no ad provider");
        return;
    }
    // The notices come through the frame loop, never from inside a call made here, so the
    // listener may call back into the provider.
    ads->setListener([this](const AdNotice& notice) { onAdNotice(notice); });
    m_listening = true;
    RequestInterstitial();
    RequestRewardedVideo();
    RequestBanner();
    logInfo("ads: initialisation");
}

void AdsManager::RequestInterstitial()
{
    if (AdProvider* ads = provider())
        ads->load(AdFormat::Interstitial);
}

void AdsManager::RequestRewardedVideo()
{
    if (AdProvider* ads = provider())
        ads->load(AdFormat::RewardedVideo);
}

void AdsManager::RequestBanner()
{
    if (AdProvider* ads = provider())
        ads->load(AdFormat::Banner);
}

void AdsManager::HideBanner()
{
    if (AdProvider* ads = provider())
        ads->hide(AdFormat::Banner);
}

void AdsManager::ShowRewardedVideo(RewardType rewardType)
{
    AdProvider* ads = provider();
    if (ads && ads->loaded(AdFormat::RewardedVideo)) {
        rt = static_cast<int>(rewardType);
        ads->show(AdFormat::RewardedVideo);
        return;
    }
    RequestRewardedVideo();
    if (m_showMessage)
        m_showMessage("No ads available!");
}

void AdsManager::onAdNotice(const AdNotice& notice)
{
    if (notice.event == AdEvent::FailedToLoad || notice.event == AdEvent::FailedToShow)
        logInfo(std::string("ads: ") + adFormatName(notice.format) + " " + adEventName(notice.event) + ": " + notice.detail);
    switch (notice.format) {
    case AdFormat::RewardedVideo:
        if (notice.event == AdEvent::Rewarded)
            giveReward();
        // The video is used up once it has been on screen (or could not be): load the next.
        else if (notice.event == AdEvent::Closed || notice.event == AdEvent::FailedToShow)
            RequestRewardedVideo();
        break;
    case AdFormat::Interstitial:
        if (notice.event == AdEvent::Closed || notice.event == AdEvent::FailedToShow)
            RequestInterstitial();
        break;
    case AdFormat::Banner:
        if (notice.event == AdEvent::Loaded)
            if (AdProvider* ads = provider())
                ads->show(AdFormat::Banner);
        break;
    case AdFormat::AppOpen:
        break;
    }
}

void AdsManager::giveReward()
{
    auto it = m_grants.find(static_cast<RewardType>(rt));
    if (it != m_grants.end() && it->second)
        it->second();
    else
        logError("ads: no grant for reward " + std::to_string(rt));
}

void AdsManager::ShowInterstital() { invoke("showInterstitialWithDelay", 0.5f); }

void AdsManager::ShowInterstitalForEvent(float delay) { invoke("showInterstitialWithDelay", delay); }

void AdsManager::showInterstitialWithDelay()
{
    AdProvider* ads = provider();
    if (ads && ads->loaded(AdFormat::Interstitial))
        ads->show(AdFormat::Interstitial);
    else
        RequestInterstitial();
}

void AdsManager::showInterstitalOnComplete() {}
void AdsManager::showInterstitalOnCompleteDC() {}
void AdsManager::showInterstitalOnCompleteNextButton() {}
void AdsManager::showInterstitalOnFail() {}
void AdsManager::showInterstitalOnPause() {}
void AdsManager::showInterstitalOnResume() {}

} // namespace spotdiff
