#pragma once
// The ad provider double: fills (or not) after a load time the test sets, per format, records every
// call, and plays a shown full-screen ad the way the test's viewer would (watched to the end,
// closed early, or left on screen until finish()). Notices go out in poll(), as a real provider's
// do on the frame thread.
#include "platform/services/AdProvider.h"

#include <array>
#include <vector>

namespace spotdiff::test {

class RecordingAdProvider : public AdProvider {
public:
    struct Setup {
        bool fill = true;
        std::string failure = "no fill"; // the reason a load without fill reports
        double loadSeconds = 0;          // game time from load() to its answer
    };
    enum class Viewer { WatchToEnd, CloseEarly, Stay };

    void setup(AdFormat format, Setup setup) { m_formats[index(format)].setup = std::move(setup); }
    void setupAll(const Setup& setup);
    Viewer viewer = Viewer::WatchToEnd;
    // Ends a full-screen ad left on screen by the Stay viewer: watched (a rewarded video pays) or not.
    void finish(AdFormat format, bool watched);
    // Takes a loaded ad away (it expired), as a network may.
    void expire(AdFormat format);

    int loads(AdFormat format) const { return m_formats[index(format)].loads; }
    int shows(AdFormat format) const { return m_formats[index(format)].shows; }
    int hides(AdFormat format) const { return m_formats[index(format)].hides; }
    bool showing(AdFormat format) const { return m_formats[index(format)].state == State::Showing; }
    const std::vector<AdNotice>& delivered() const { return m_delivered; }

    void setListener(Listener listener) override { m_listener = std::move(listener); }
    void load(AdFormat format) override;
    bool loaded(AdFormat format) const override { return m_formats[index(format)].state == State::Loaded; }
    void show(AdFormat format) override;
    void hide(AdFormat format) override;
    void poll(double gameTime) override;

private:
    enum class State { Idle, Loading, Loaded, Showing };
    struct Format {
        Setup setup;
        State state = State::Idle;
        double due = 0;
        int loads = 0;
        int shows = 0;
        int hides = 0;
    };
    static size_t index(AdFormat format) { return static_cast<size_t>(format); }
    void close(AdFormat format, bool watched);

    std::array<Format, 4> m_formats;
    Listener m_listener;
    std::vector<AdNotice> m_queue;
    std::vector<AdNotice> m_delivered;
    double m_now = 0;
};

} // namespace spotdiff::test
