#pragma once
// The desktop's ad provider: our own house ads. A load takes a while of game time and may end
// without fill (never with the network unreachable, otherwise as often as fillPercent says, drawn
// from a seeded sequence so that fixed-step runs repeat exactly). What a shown ad looks like is
// the HouseAdScreen's: a full-screen ad stays until the screen reports its end through
// finished(), a rewarded video paying only when it played to its end. Without a screen nothing
// can be shown, and a show fails as for an ad not loaded.
#include "platform/services/AdProvider.h"

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace spotdiff {

class HouseAdScreen;

class DesktopAdProvider : public AdProvider {
public:
    struct Options {
        std::string network = "House ads"; // the name a shown ad carries
        int fillPercent = 90;              // loads that fill, 0 to 100
        double loadSeconds = 1.2;          // game time from load() to its answer
        uint32_t seed = 1;
        bool offline = false;              // the network is unreachable: nothing fills
    };

    DesktopAdProvider() : DesktopAdProvider(Options {}) {}
    explicit DesktopAdProvider(Options options);

    // The panels shown ads go to; null detaches them (a shown ad is then ended, unwatched).
    void setScreen(HouseAdScreen* screen);
    // The screen's report that a full-screen ad went away: watched to its end or closed early.
    void finished(AdFormat format, bool watched);
    bool showing(AdFormat format) const { return m_formats[index(format)].state == State::Showing; }
    const Options& options() const { return m_options; }

    void setListener(Listener listener) override { m_listener = std::move(listener); }
    void load(AdFormat format) override;
    bool loaded(AdFormat format) const override { return m_formats[index(format)].state == State::Loaded; }
    void show(AdFormat format) override;
    void hide(AdFormat format) override;
    void poll(double gameTime) override;

private:
    enum class State { Idle, Loading, Loaded, Showing };
    struct Format {
        State state = State::Idle;
        double due = 0;
    };
    static size_t index(AdFormat format) { return static_cast<size_t>(format); }
    bool fills();

    Options m_options;
    std::mt19937 m_random;
    std::array<Format, 4> m_formats;
    HouseAdScreen* m_screen = nullptr;
    Listener m_listener;
    std::vector<AdNotice> m_queue;
    double m_now = 0;
};

} // namespace spotdiff
