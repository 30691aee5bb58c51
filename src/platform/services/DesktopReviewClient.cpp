/*
 * Both steps queue their outcome in m_answers and poll() later hands it to the callback, so a
 * caller is not called back from inside its own request. The store page is opened during the
 * launch call itself; just the answer waits.
 */
#include "platform/services/DesktopReviewClient.h"

#include "platform/Log.h"
#include "platform/services/SystemServices.h"

namespace spotdiff {

void DesktopReviewClient::requestReviewFlow(Done done)
{
    m_answers.emplace_back(std::move(done), m_storePage.empty() ? Status::failure("review: no store page is set")
                                                                : Status::success());
}

void DesktopReviewClient::launchReviewFlow(Done done)
{
    Status result = Status::success();
    if (m_storePage.empty())
        result = Status::failure("review: no store page is set");
    else if (!m_system.openUrl(m_storePage))
        result = Status::failure("review: cannot open " + m_storePage);
    m_answers.emplace_back(std::move(done), std::move(result));
}

void DesktopReviewClient::poll()
{
    if (m_answers.empty())
        return;
    // The queue is moved out first because a callback may start the next step, which appends to
    // m_answers while this loop runs.
    auto due = std::move(m_answers);
    m_answers.clear();
    for (auto& [done, status] : due) {
        if (!status)
            logInfo(status.error());
        if (done)
            done(status);
    }
}

} // namespace spotdiff
