#pragma once
// The in-app review client: asks the platform to show its "rate this app" dialog. Two steps, as
// phone clients have them: request the review flow, then launch it. Each step answers once,
// through its callback, on the frame thread (handed over in poll()). The player's answer in the
// dialog is never reported back.
#include "platform/Result.h"

#include <functional>

namespace spotdiff {

class ReviewClient {
public:
    using Done = std::function<void(Status)>;

    virtual ~ReviewClient() = default;

    virtual void requestReviewFlow(Done done) = 0;
    // Only after a successful requestReviewFlow.
    virtual void launchReviewFlow(Done done) = 0;
    virtual void poll() = 0;
};

} // namespace spotdiff
