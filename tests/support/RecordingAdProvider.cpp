/*
 * Keeps a small state machine per ad format, from Idle through Loading and Loaded to Showing and
 * back. Calls change the state at once but only queue their notices; poll() advances the clock,
 * settles loads that are due and then delivers the queue to the listener.
 */
#include "support/RecordingAdProvider.h"

namespace spotdiff::test {

void RecordingAdProvider::setupAll(const Setup& setup)
{
    for (Format& f : m_formats)
        f.setup = setup;
}

void RecordingAdProvider::load(AdFormat format)
{
    Format& f = m_formats[index(format)];
    ++f.loads;
    // The call is counted, but a format that is loading, loaded or showing gets no second answer.
    if (f.state != State::Idle)
        return;
    f.state = State::Loading;
    // m_now is the time of the last poll: at 10 with loadSeconds 2 the answer comes in the first
    // poll at 12 or later. With 0 it comes in the next poll.
    f.due = m_now + f.setup.loadSeconds;
}

void RecordingAdProvider::show(AdFormat format)
{
    Format& f = m_formats[index(format)];
    ++f.shows;
    if (f.state != State::Loaded) {
        m_queue.push_back({format, AdEvent::FailedToShow, "not loaded"});
        return;
    }
    f.state = State::Showing;
    m_queue.push_back({format, AdEvent::Shown, {}});
    if (format == AdFormat::Banner || viewer == Viewer::Stay)
        return;
    // The ad ends within this call, so showing() is already false afterwards, while Shown and
    // Closed both wait for the next poll.
    close(format, viewer == Viewer::WatchToEnd);
}

void RecordingAdProvider::finish(AdFormat format, bool watched)
{
    if (m_formats[index(format)].state == State::Showing)
        close(format, watched);
}

void RecordingAdProvider::close(AdFormat format, bool watched)
{
    if (watched && format == AdFormat::RewardedVideo)
        m_queue.push_back({format, AdEvent::Rewarded, {}});
    m_queue.push_back({format, AdEvent::Closed, {}});
    m_formats[index(format)].state = State::Idle;
}

void RecordingAdProvider::expire(AdFormat format)
{
    if (m_formats[index(format)].state == State::Loaded)
        m_formats[index(format)].state = State::Idle;
}

void RecordingAdProvider::hide(AdFormat format)
{
    Format& f = m_formats[index(format)];
    ++f.hides;
    if (f.state == State::Showing)
        f.state = State::Idle;
}

void RecordingAdProvider::poll(double gameTime)
{
    m_now = gameTime;
    for (size_t i = 0; i < m_formats.size(); ++i) {
        Format& f = m_formats[i];
        if (f.state != State::Loading || f.due > gameTime)
            continue;
        auto format = static_cast<AdFormat>(i);
        // fill and failure are read only now, so a setup changed during the load still decides its
        // outcome, though not its time.
        if (f.setup.fill) {
            f.state = State::Loaded;
            m_queue.push_back({format, AdEvent::Loaded, {}});
        } else {
            f.state = State::Idle;
            m_queue.push_back({format, AdEvent::FailedToLoad, f.setup.failure});
        }
    }
    // A listener may call load() or show() and so add to m_queue. Swapping first keeps this loop
    // valid and leaves such notices for the next poll.
    std::vector<AdNotice> due;
    due.swap(m_queue);
    for (const AdNotice& notice : due) {
        m_delivered.push_back(notice);
        if (m_listener)
            m_listener(notice);
    }
}

} // namespace spotdiff::test
