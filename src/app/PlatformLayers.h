#pragma once
// The platform's service layers the game runs on. Game::boot takes the ones it is given (a test
// harness passes its recording doubles) and makes the desktop implementation of every other one.
#include "platform/Clock.h"
#include "platform/RenderBackend.h"
#include "platform/services/AdProvider.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/Haptics.h"
#include "platform/services/Notifications.h"
#include "platform/services/ReviewClient.h"
#include "platform/services/SystemServices.h"

#include <memory>

namespace spotdiff {

struct PlatformLayers {
    // Made first and dropped last: the review client may use them.
    std::unique_ptr<SystemServices> system;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<AdProvider> ads;
    std::unique_ptr<AdProvider> secondAds;
    std::unique_ptr<AnalyticsSink> analytics;
    std::unique_ptr<ReviewClient> review;
    std::unique_ptr<Haptics> haptics;
    std::unique_ptr<Notifications> notifications;
    // Empty: the machine's sound device in a window, no sound headless.
    std::unique_ptr<AudioBackend> audio;
};

} // namespace spotdiff
