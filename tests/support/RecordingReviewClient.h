#pragma once
// The review client double: answers each step with the result the test sets, on the next poll,
// and counts the steps asked for.
#include "platform/services/ReviewClient.h"

#include <utility>
#include <vector>

namespace spotdiff::test {

class RecordingReviewClient : public ReviewClient {
public:
    Status flowResult = Status::success();
    Status launchResult = Status::success();
    int flowRequests = 0;
    int launches = 0;

    void requestReviewFlow(Done done) override
    {
        ++flowRequests;
        m_answers.emplace_back(std::move(done), flowResult);
    }
    void launchReviewFlow(Done done) override
    {
        ++launches;
        m_answers.emplace_back(std::move(done), launchResult);
    }
    void poll() override
    {
        auto due = std::move(m_answers);
        m_answers.clear();
        for (auto& [done, status] : due)
            if (done)
                done(status);
    }

private:
    std::vector<std::pair<Done, Status>> m_answers;
};

} // namespace spotdiff::test
