#include "platform/services/DesktopAdProvider.h"

namespace spotdiff {

void DesktopAdProvider::load(AdFormat format) { m_queue.push_back({format, AdEvent::FailedToLoad, "no fill"}); }

void DesktopAdProvider::show(AdFormat format) { m_queue.push_back({format, AdEvent::FailedToShow, "not loaded"}); }

void DesktopAdProvider::poll(double)
{
    if (m_queue.empty())
        return;
    std::vector<AdNotice> due;
    due.swap(m_queue); // a listener may load again while it is told
    for (const AdNotice& notice : due)
        if (m_listener)
            m_listener(notice);
}

} // namespace spotdiff
