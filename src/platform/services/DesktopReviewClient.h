#pragma once
// The desktop's review client. The desktop has no review dialog of its own: launching the flow
// opens the game's store page (where a player rates it) through the system services, or, with no
// store page set, fails with a log line.
#include "platform/services/ReviewClient.h"

#include <string>
#include <utility>
#include <vector>

namespace spotdiff {

class SystemServices;

class DesktopReviewClient : public ReviewClient {
public:
    DesktopReviewClient(SystemServices& system, std::string storePage) : m_system(system), m_storePage(std::move(storePage)) {}

    void requestReviewFlow(Done done) override;
    void launchReviewFlow(Done done) override;
    void poll() override;

private:
    SystemServices& m_system;
    std::string m_storePage;
    std::vector<std::pair<Done, Status>> m_answers;
};

} // namespace spotdiff
