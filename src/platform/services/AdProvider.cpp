/*
 * Turns ad formats and ad events into fixed English words. A value outside the enum matches no
 * case and falls through to "?", so the result is never null and the caller has nothing to free.
 */
#include "platform/services/AdProvider.h"

namespace spotdiff {

const char* adFormatName(AdFormat format)
{
    switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::RewardedVideo: return "rewarded video";
    case AdFormat::AppOpen: return "app-open ad";
    }
    return "?";
}

const char* adEventName(AdEvent event)
{
    switch (event) {
    case AdEvent::Loaded: return "loaded";
    case AdEvent::FailedToLoad: return "failed to load";
    case AdEvent::Shown: return "shown";
    case AdEvent::FailedToShow: return "failed to show";
    case AdEvent::Closed: return "closed";
    case AdEvent::Rewarded: return "rewarded";
    }
    return "?";
}

} // namespace spotdiff
