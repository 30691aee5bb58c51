#include "services/AdsManager.h"

#include "platform/Log.h"

namespace spotdiff {

AdsManager* AdsManager::Instance = nullptr;

AdsManager::AdsManager()
{
    Instance = this;
    bindAction("giveReward", [this] { giveReward(); });
}

AdsManager::~AdsManager()
{
    if (Instance == this)
        Instance = nullptr;
}

void AdsManager::InitAds() { logInfo("ads: initialisation (no ad provider wired yet)"); }

void AdsManager::ShowRewardedVideo(RewardType rewardType)
{
    rt = static_cast<int>(rewardType);
    ++m_rewardedShown;
    // The video "plays" for one frame, then pays, as a provider's earned-reward callback would.
    invoke("giveReward", 0);
}

void AdsManager::giveReward()
{
    auto it = m_grants.find(static_cast<RewardType>(rt));
    if (it != m_grants.end() && it->second)
        it->second();
    else
        logError("ads: no grant for reward " + std::to_string(rt));
}

void AdsManager::RequestBanner() { logInfo("ads: banner requested"); }
void AdsManager::HideBanner() {}
void AdsManager::ShowInterstital() { logInfo("ads: interstitial skipped"); }
void AdsManager::ShowInterstitalForEvent(float) { logInfo("ads: event interstitial skipped"); }
void AdsManager::showInterstitalOnComplete() {}
void AdsManager::showInterstitalOnCompleteDC() {}
void AdsManager::showInterstitalOnCompleteNextButton() {}
void AdsManager::showInterstitalOnFail() {}
void AdsManager::showInterstitalOnPause() {}
void AdsManager::showInterstitalOnResume() {}

} // namespace spotdiff
