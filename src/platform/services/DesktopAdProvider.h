#pragma once
// The desktop's ad provider. There is no ad network on the desktop, so every load ends in no fill
// and every show fails: a reward offered through it is never paid and the player sees the game's
// "no ads" message.
// FIXME: house ads (an interstitial panel, a rewarded video that plays our own pictures, a banner
// strip) are missing; until they exist nothing fills.
#include "platform/services/AdProvider.h"

#include <vector>

namespace spotdiff {

class DesktopAdProvider : public AdProvider {
public:
    void setListener(Listener listener) override { m_listener = std::move(listener); }
    void load(AdFormat format) override;
    bool loaded(AdFormat) const override { return false; }
    void show(AdFormat format) override;
    void hide(AdFormat) override {}
    void poll(double gameTime) override;

private:
    Listener m_listener;
    std::vector<AdNotice> m_queue;
};

} // namespace spotdiff
