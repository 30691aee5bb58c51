/*
 * Simulates an ad network with one small state machine per format: Idle, Loading, Loaded, Showing,
 * then Idle again. Requests and the screen's reports change the state at once but only queue their
 * notices; poll() settles the loads that are due and then tells the listener. Time is the gameTime
 * of the last poll, so nothing loads unless poll() keeps being called.
 */
#include "platform/services/DesktopAdProvider.h"

#include "platform/services/HouseAdScreen.h"

#include <algorithm>

namespace spotdiff {

// The seed is read from m_options, not from the moved-from parameter, which relies on m_options
// being declared before m_random.
DesktopAdProvider::DesktopAdProvider(Options options) : m_options(std::move(options)), m_random(m_options.seed)
{
    m_options.fillPercent = std::clamp(m_options.fillPercent, 0, 100);
}

void DesktopAdProvider::setScreen(HouseAdScreen* screen)
{
    if (screen == m_screen)
        return;
    for (size_t i = 0; i < m_formats.size(); ++i)
        if (m_formats[i].state == State::Showing)
            finished(static_cast<AdFormat>(i), false);
    m_screen = screen;
}

bool DesktopAdProvider::fills()
{
    // Drawn for every answer, so that the sequence does not depend on the percentage.
    int draw = static_cast<int>(m_random() % 100);
    // The draw is 0 to 99, so at 90 percent 0 to 89 fill and 90 to 99 do not; 0 never fills and
    // 100 always does while online.
    return !m_options.offline && draw < m_options.fillPercent;
}

void DesktopAdProvider::load(AdFormat format)
{
    Format& f = m_formats[index(format)];
    if (f.state != State::Idle)
        return;
    f.state = State::Loading;
    // With a last poll at 10.0 and loadSeconds 1.2, the first poll at or after 11.2 answers.
    f.due = m_now + m_options.loadSeconds;
}

void DesktopAdProvider::show(AdFormat format)
{
    Format& f = m_formats[index(format)];
    if (f.state != State::Loaded || !m_screen) {
        m_queue.push_back({format, AdEvent::FailedToShow, f.state == State::Showing ? "already shown" : "not loaded"});
        return;
    }
    // State and notice come before present(), so a finished() called from inside it would be
    // accepted and its Closed would follow Shown.
    f.state = State::Showing;
    m_queue.push_back({format, AdEvent::Shown, {}});
    m_screen->present(format, *this);
}

void DesktopAdProvider::finished(AdFormat format, bool watched)
{
    Format& f = m_formats[index(format)];
    // A late or repeated report finds the format no longer Showing and is ignored, so one show
    // cannot pay or close twice.
    if (f.state != State::Showing || format == AdFormat::Banner)
        return;
    f.state = State::Idle;
    if (watched && format == AdFormat::RewardedVideo)
        m_queue.push_back({format, AdEvent::Rewarded, {}});
    m_queue.push_back({format, AdEvent::Closed, {}});
}

void DesktopAdProvider::hide(AdFormat format)
{
    Format& f = m_formats[index(format)];
    if (f.state != State::Showing)
        return;
    f.state = State::Idle;
    if (m_screen)
        m_screen->dismiss(format);
}

void DesktopAdProvider::poll(double gameTime)
{
    m_now = gameTime;
    for (size_t i = 0; i < m_formats.size(); ++i) {
        Format& f = m_formats[i];
        if (f.state != State::Loading || f.due > gameTime)
            continue;
        auto format = static_cast<AdFormat>(i);
        if (fills()) {
            f.state = State::Loaded;
            m_queue.push_back({format, AdEvent::Loaded, {}});
        } else {
            f.state = State::Idle;
            m_queue.push_back({format, AdEvent::FailedToLoad, m_options.offline ? "no network" : "no fill"});
        }
    }
    if (m_queue.empty())
        return;
    std::vector<AdNotice> due;
    due.swap(m_queue); // a listener may load or show again while it is told
    for (const AdNotice& notice : due)
        if (m_listener)
            m_listener(notice);
}

} // namespace spotdiff
