/*
 * Formats the recorded events as text without their level type, which a test must read from
 * events.
 */
#include "support/RecordingAnalytics.h"

namespace spotdiff::test {

std::vector<std::string> RecordingAnalytics::lines() const
{
    std::vector<std::string> out;
    for (const Event& e : events)
        out.push_back(std::string(progressionStatusName(e.status)) + " " + e.name);
    return out;
}

} // namespace spotdiff::test
