/*
 * Decides when banners, interstitials, rewarded videos and app-open ads are loaded and shown, and
 * pays the rewards. InitAds must come first: it registers the listeners and starts the first
 * loads. Showing an ad only starts it; the outcome arrives later as a notice, which onAdNotice or
 * onSecondNetworkNotice turns into a reload, a payment or a layout change. Between the two, rt
 * remembers which reward is due and giveRewardOnInterstital whether closing an interstitial pays
 * it. Interstitials asked for by game events pass through counters in the preferences, then a
 * gate, then a delay.
 */
#include "services/AdsManager.h"

#include "core/GameScreens.h"
#include "core/ObjectOps.h"
#include "core/Prefs.h"
#include "core/ProgressKeys.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/services/AdProvider.h"

namespace spotdiff {

namespace {

AdProvider* provider() { return Services::get().ads; }
AdProvider* secondNetwork() { return Services::get().secondAds; }

bool switchOn(const char* key) { return prefs::getString(key) == "True"; }

// The second network's placements, each served by one of its formats.
constexpr AdFormat kSecondInterstitial = AdFormat::Interstitial; // "Android_Interstitial", "iOS_Interstitial"
constexpr AdFormat kSecondRewarded = AdFormat::RewardedVideo;    // "Android_Rewarded"

} // namespace

AdsManager* AdsManager::Instance = nullptr;

AdsManager::AdsManager()
{
    Instance = this;
    // invoke refers to these methods by name, so the strings here and in the invoke calls must
    // stay identical.
    bindAction("showInterstitialWithDelay", [this] { showInterstitialWithDelay(); });
    bindAction("callInterWithDelay", [this] { callInterWithDelay(); });
}

AdsManager::~AdsManager()
{
    // The listeners capture this object and must not outlive it. A manager that never got through
    // InitAds set none, so it leaves the providers' listeners as they are.
    if (m_listening) {
        if (AdProvider* ads = provider())
            ads->setListener({});
        if (AdProvider* second = secondNetwork())
            second->setListener({});
    }
    if (Instance == this)
        Instance = nullptr;
}

// =============================================================================================
// Initialisation and requests
// =============================================================================================

void AdsManager::InitAds()
{
    AdProvider* ads = provider();
    // Without the main provider nothing is set up, not even the second network.
    if (!ads) {
        logError("ads: no ad provider");
        return;
    }
    // The notices come through the frame loop, never from inside a call made here, so the
    // listeners may call back into the providers.
    ads->setListener([this](const AdNotice& notice) { onAdNotice(notice); });
    if (AdProvider* second = secondNetwork()) {
        second->setListener([this](const AdNotice& notice) { onSecondNetworkNotice(notice); });
        loadSecondNetwork();
    }
    m_listening = true;
    RequestInterstitial();
    RequestRewardedVideo();
    RequestBanner();
    LoadAppOpenAd();
    logError("initialisation");
}

void AdsManager::loadSecondNetwork()
{
    if (AdProvider* second = secondNetwork()) {
        second->load(kSecondInterstitial);
        second->load(kSecondRewarded);
    }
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
    if (AdProvider* second = secondNetwork())
        second->load(kSecondRewarded);
}

void AdsManager::LoadAppOpenAd()
{
    if (!switchOn(keys::kShowAds) || !switchOn(keys::kShowAppOpenAd))
        return;
    if (AdProvider* ads = provider()) {
        // Set before the load, because onAppOpenNotice ignores a loaded ad that nobody is waiting
        // for.
        m_appOpenWanted = true;
        ads->load(AdFormat::AppOpen);
    }
}

// =============================================================================================
// Banner
// =============================================================================================

void AdsManager::RequestBanner()
{
    // One banner at a time: the flag covers a banner still loading as well as one on screen, so
    // repeated calls do nothing.
    if (m_bannerView)
        return;
    AdProvider* ads = provider();
    if (!ads)
        return;
    m_bannerView = true;
    // NOTE: a banner that loaded after the last one was taken away is still loaded, and a load of
    // a loaded format reports nothing: show that one.
    if (ads->loaded(AdFormat::Banner)) {
        ads->show(AdFormat::Banner);
        m_bannerShown = true;
        setMainUiInset(kBannerInset);
    } else {
        ads->load(AdFormat::Banner);
    }
    logError("Request banner");
}

void AdsManager::ShowBanner()
{
    if (!switchOn(keys::kShowAds) || !switchOn(keys::kShowBanner))
        return;
    RequestBanner();
    logError("Show Banner");
    // NOTE: the screens go up only under a banner that is there; one still loading raises them
    // when it arrives, and one that fails leaves them full height (no empty strip).
    if (m_bannerShown)
        setMainUiInset(kBannerInset);
}

void AdsManager::HideBanner()
{
    if (m_bannerView) {
        if (AdProvider* ads = provider())
            ads->hide(AdFormat::Banner);
        // Clearing this also cancels a banner that is still loading: onBannerNotice drops its
        // notice when it arrives.
        m_bannerView = false;
        m_bannerShown = false;
    }
    setMainUiInset(0);
}

void AdsManager::onBannerNotice(const AdNotice& notice)
{
    if (!m_bannerView)
        return; // taken away while it loaded
    if (notice.event == AdEvent::Loaded) {
        if (AdProvider* ads = provider())
            ads->show(AdFormat::Banner);
        m_bannerShown = true;
        setMainUiInset(kBannerInset); // HandleOnAdLoaded
    } else if (notice.event == AdEvent::FailedToLoad) {
        // HandleOnAdFailedToLoad. The banner is gone: the next ShowBanner asks for a new one.
        m_bannerView = false;
        setMainUiInset(0);
    }
}

// Moves only the bottom edge of the main UI; 0 gives it the full height again. Nothing happens
// until setScreens has supplied the screens.
void AdsManager::setMainUiInset(float bottom)
{
    if (m_screens && m_screens->MainUI)
        m_screens->MainUI->rect().setOffsets({0, bottom}, {0, 0});
}

// =============================================================================================
// App-open ad
// =============================================================================================

void AdsManager::onAppOpenNotice(const AdNotice& notice)
{
    switch (notice.event) {
    case AdEvent::Loaded:
        if (!m_appOpenWanted)
            return;
        // Cleared before showing, so a further Loaded notice does not put up a second ad.
        m_appOpenWanted = false; // once a launch
        if (AdProvider* ads = provider())
            ads->show(AdFormat::AppOpen);
        break;
    case AdEvent::FailedToLoad:
        m_appOpenWanted = false;
        logInfo("Failed to load the ad. (reason: " + notice.detail + ")");
        break;
    case AdEvent::Shown:
        logError("HandleAdDidPresentFullScreenContent");
        // While the app-open ad is up, the banner is kept only if the gameplay panel is active;
        // with no screens set it is hidden. Once the ad closes, ShowBanner runs whichever panel is
        // active.
        if (m_screens && activeNow(m_screens->GameplayPanel)) {
            ShowBanner();
        } else {
            logInfo("ads: the gameplay panel is not active");
            HideBanner();
        }
        break;
    case AdEvent::FailedToShow:
        logError("HandleAdFailedToPresentFullScreenContent");
        HideBanner();
        break;
    case AdEvent::Closed:
        logError("HandleAdDidDismissFullScreenContent");
        ShowBanner();
        break;
    case AdEvent::Rewarded:
        break;
    }
}

// =============================================================================================
// Interstitials
// =============================================================================================

bool AdsManager::interstitialGate() const
{
    return !tutorialRunning() && switchOn(keys::kShowAds) && switchOn(keys::kShowInterstital);
}

void AdsManager::ShowInterstital()
{
    // The gate is read when the delay starts, not when it ends.
    if (interstitialGate())
        invoke("showInterstitialWithDelay", 0.5f);
}

void AdsManager::ShowInterstitalForEvent(float delay)
{
    if (interstitialGate())
        invoke("showInterstitialWithDelay", delay);
}

void AdsManager::callInterWithDelay() { ShowInterstital(); }

void AdsManager::showInterstitialWithDelay()
{
    AdProvider* ads = provider();
    if (ads && ads->loaded(AdFormat::Interstitial)) {
        giveRewardOnInterstital = false;
        ads->show(AdFormat::Interstitial);
        RequestInterstitial();
        return;
    }
    // The main network has nothing ready: ask it again for next time and let the second network
    // try now.
    RequestInterstitial();
    if (AdProvider* second = secondNetwork()) {
        // "iOS_Interstitial": nothing loaded there answers with a show failure.
        second->show(kSecondInterstitial);
        second->load(kSecondInterstitial);
    }
}

// Runs whenever a main-network interstitial closes, but pays only if ShowRewardedVideo used it in
// place of a video.
void AdsManager::CloseInterstital()
{
    if (giveRewardOnInterstital)
        giveReward();
}

// With a threshold of 3 the counter goes 1, 2, 3, and the third call makes the request and stores
// 0. If the threshold drops to 2 while the counter stands at 4, the next call makes it 5, which
// requests nothing but is above 2 and so returns to 0. The counter restarts even when the gate
// then refuses the ad.
void AdsManager::countTrigger(const char* counter, const char* threshold, void (AdsManager::*request)())
{
    int count = prefs::getInt(counter) + 1;
    prefs::setInt(counter, count);
    int due = prefs::getInt(threshold);
    if (count == due) {
        (this->*request)();
        prefs::setInt(counter, 0);
    }
    if (prefs::getInt(counter) > due)
        prefs::setInt(counter, 0);
}

void AdsManager::showInterstitalOnComplete()
{
    countTrigger(keys::kInterCounterComplete, keys::kNumberOfLevelComplete,
                 &AdsManager::showInterstitalOnCompleteDC);
}

// The ad comes about 3.5 seconds after the call: 3 seconds here, then the 0.5 of ShowInterstital,
// which reads the gate in between.
void AdsManager::showInterstitalOnCompleteDC() { invoke("callInterWithDelay", 3); }

void AdsManager::showInterstitalOnCompleteNextButton()
{
    countTrigger(keys::kInterCounterCompleteNextButton, keys::kNumberOfLevelCompleteNextButton,
                 &AdsManager::ShowInterstital);
}

void AdsManager::showInterstitalOnFail()
{
    countTrigger(keys::kInterCounterFail, keys::kNumberOfLevelFail, &AdsManager::ShowInterstital);
}

void AdsManager::showInterstitalOnPause()
{
    // Daily challenges have their own counter and threshold, so pauses there do not bring the ad
    // of an ordinary level closer.
    if (dailyChallenge())
        countTrigger(keys::kInterCounterPauseDC, keys::kNumberOfPauseDailyChallenge, &AdsManager::ShowInterstital);
    else
        countTrigger(keys::kInterCounterPause, keys::kNumberOfPause, &AdsManager::ShowInterstital);
}

void AdsManager::showInterstitalOnResume()
{
    if (dailyChallenge())
        countTrigger(keys::kInterCounterResumeDC, keys::kNumberOfResumeDailyChallenge, &AdsManager::ShowInterstital);
    else
        countTrigger(keys::kInterCounterResume, keys::kNumberOfResume, &AdsManager::ShowInterstital);
}

// =============================================================================================
// Rewarded videos
// =============================================================================================

void AdsManager::hideOfferPanels()
{
    if (m_screens) {
        setShown(m_screens->MoreCoinsPopup, false);
        setShown(m_screens->UnlockLevelPanel, false);
    }
}

// Tries the main network's video, then its interstitial, then the second network's video, and
// shows the message only when all three are missing. In each branch that shows an ad, rt is set
// first, because giveReward reads it when the notice arrives.
void AdsManager::ShowRewardedVideo(RewardType rewardType)
{
    if (!switchOn(keys::kShowAds) || !switchOn(keys::kShowRewardedVideo) || tutorialRunning())
        return;
    AdProvider* ads = provider();
    if (ads && ads->loaded(AdFormat::RewardedVideo)) {
        rt = static_cast<int>(rewardType);
        hideOfferPanels();
        ads->show(AdFormat::RewardedVideo);
        RequestRewardedVideo();
    } else if (ads && ads->loaded(AdFormat::Interstitial)) {
        rt = static_cast<int>(rewardType);
        hideOfferPanels();
        // An interstitial sends no reward notice of its own, so this flag makes CloseInterstital
        // pay when it closes.
        giveRewardOnInterstital = true;
        ads->show(AdFormat::Interstitial);
    } else if (!hasrewarded) {
        // Asks both networks again, so a later attempt may find a video.
        RequestRewardedVideo();
        if (m_showMessage)
            m_showMessage("No ads available!");
    } else {
        rt = static_cast<int>(rewardType);
        hideOfferPanels();
        if (AdProvider* second = secondNetwork())
            second->show(kSecondRewarded);
        RequestRewardedVideo();
    }
}

// Looks up the grant for the number in rt. A type without a grant, or with an empty one, is logged
// and pays nothing, yet the panels are still hidden and new ads requested.
void AdsManager::giveReward()
{
    auto it = m_grants.find(static_cast<RewardType>(rt));
    if (it != m_grants.end() && it->second)
        it->second();
    else
        logError("ads: no grant for reward " + std::to_string(rt));
    hideOfferPanels();
    RequestRewardedVideo();
    if (giveRewardOnInterstital) {
        RequestInterstitial();
        // Cleared after paying, so the next interstitial to close does not pay the same reward
        // again.
        giveRewardOnInterstital = false;
    }
}

// =============================================================================================
// Notices
// =============================================================================================

void AdsManager::countFullScreen(const AdNotice& notice)
{
    // Banners leave the game visible and are not counted. Both networks share the count, which
    // goes from 0 to 1 on Shown and back on Closed; a Closed without a Shown before it leaves it
    // at 0.
    if (notice.format == AdFormat::Banner)
        return;
    if (notice.event == AdEvent::Shown)
        ++m_fullScreen;
    else if (notice.event == AdEvent::Closed && m_fullScreen > 0)
        --m_fullScreen;
}

void AdsManager::onAdNotice(const AdNotice& notice)
{
    countFullScreen(notice);
    if (notice.event == AdEvent::FailedToLoad || notice.event == AdEvent::FailedToShow)
        logInfo(std::string("ads: ") + adFormatName(notice.format) + " " + adEventName(notice.event) + ": " + notice.detail);
    switch (notice.format) {
    case AdFormat::RewardedVideo:
        if (notice.event == AdEvent::Rewarded)
            giveReward(); // HandleUserEarnedReward
        // A provider takes a new load only once the last video is off the screen: ask again.
        else if (notice.event == AdEvent::Closed || notice.event == AdEvent::FailedToShow)
            RequestRewardedVideo();
        break;
    case AdFormat::Interstitial:
        if (notice.event == AdEvent::Closed) {
            RequestInterstitial();
            CloseInterstital();
        } else if (notice.event == AdEvent::FailedToShow) {
            RequestInterstitial();
        }
        break;
    case AdFormat::Banner:
        onBannerNotice(notice);
        break;
    case AdFormat::AppOpen:
        onAppOpenNotice(notice);
        break;
    }
}

void AdsManager::onSecondNetworkNotice(const AdNotice& notice)
{
    countFullScreen(notice);
    bool rewarded = notice.format == kSecondRewarded;
    switch (notice.event) {
    case AdEvent::Loaded:
        if (rewarded)
            hasrewarded = true;
        break;
    case AdEvent::FailedToLoad:
        if (rewarded)
            hasrewarded = false;
        break;
    case AdEvent::FailedToShow:
        // Both placements are loaded again, whichever of them failed. The answer comes later
        // through the frame loop, so a Loaded notice sets hasrewarded again after it is cleared
        // below.
        loadSecondNetwork();
        if (rewarded)
            hasrewarded = false;
        break;
    case AdEvent::Rewarded:
        // NOTE: only a video watched to its end pays; one closed early ends with Closed alone.
        if (rewarded)
            giveReward();
        break;
    // Closing pays nothing here, for interstitials too: on this network only the Rewarded notice
    // leads to giveReward.
    case AdEvent::Closed:
        loadSecondNetwork();
        break;
    case AdEvent::Shown:
        break;
    }
}

} // namespace spotdiff
