#pragma once
// The ad network as the game sees it: the layer a phone ad SDK plugs into. Each of the four
// formats is loaded, asked whether it is loaded and shown; what follows arrives as notices through
// one listener, always on the frame thread (the provider queues them and hands them over in
// poll(), which the frame loop calls once a frame).
//
// A format's life: load() → Loaded or FailedToLoad (no fill, no network, …). show() of a loaded
// format → Shown, then for a full-screen format Closed when it goes away; a rewarded video that was
// watched to its end sends Rewarded before its Closed, one that was closed early sends only Closed.
// show() of a format that is not loaded sends FailedToShow. A banner stays shown until hide().
// A format that has been shown is used up: load it again for the next show.
#include <functional>
#include <string>

namespace spotdiff {

enum class AdFormat { Banner, Interstitial, RewardedVideo, AppOpen };

enum class AdEvent { Loaded, FailedToLoad, Shown, FailedToShow, Closed, Rewarded };

struct AdNotice {
    AdFormat format = AdFormat::Banner;
    AdEvent event = AdEvent::Loaded;
    std::string detail; // the provider's reason for a failure, "" otherwise
};

const char* adFormatName(AdFormat format);
const char* adEventName(AdEvent event);

class AdProvider {
public:
    using Listener = std::function<void(const AdNotice&)>;

    virtual ~AdProvider() = default;

    // The one receiver of notices; an empty listener drops them (its owner is gone).
    virtual void setListener(Listener listener) = 0;
    // Starts loading the format; a load already under way or done is left as it is.
    virtual void load(AdFormat format) = 0;
    virtual bool loaded(AdFormat format) const = 0;
    virtual void show(AdFormat format) = 0;
    // Takes a shown banner (or a full-screen ad still on screen) away; nothing when none is shown.
    virtual void hide(AdFormat format) = 0;
    // Hands the queued notices to the listener. gameTime: the scene's time in seconds.
    virtual void poll(double gameTime) = 0;
};

} // namespace spotdiff
