#include "progress/Splash.h"

#include "core/Prefs.h"
#include "core/ProgressKeys.h"
#include "platform/GameObject.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "services/AdsManager.h"

#include <optional>

namespace spotdiff {

void Splash::declareFields(FieldBinder& binder) { binder.object("SplashScene", SplashScene); }

void Splash::onEnable()
{
    if (m_started)
        return;
    m_started = true;
    mySplash();
}

void Splash::mySplash()
{
    // The whole seeding is one transaction: one synced write instead of one per key.
    std::optional<prefs::Transaction> seeding(std::in_place);
    // These counters count within one launch. (A durable write costs a sync: skip the ones that
    // already hold 0.)
    for (const char* key :
         {keys::kEventAdCounter, keys::kRateCounter1, keys::kRateCounter3, keys::kRateCounter10, keys::kRateCounterDC})
        prefs::setIntIfChanged(key, 0);
    if (prefs::getInt(keys::kFTS) == 0) {
        prefs::setInt(keys::kHintCounter, 3);
        prefs::setInt(keys::kFTS, keys::kSet);
    }
    keys::seedBuiltInUnlocks();
    // The window keeps its system bars on a phone; the desktop window has none to change.
    if (prefs::getInt(keys::levelLocked(1)) != keys::kSet)
        prefs::setInt(keys::levelLocked(1), keys::kSet);
    seeding.reset();
    scene().startTask(&gameObject(), gotogame());
}

Task Splash::gotogame()
{
    co_await WaitSeconds {kCoverSeconds};
    if (AdsManager::Instance)
        AdsManager::Instance->InitAds();
    if (SplashScene)
        SplashScene->setActive(false);
}

} // namespace spotdiff
