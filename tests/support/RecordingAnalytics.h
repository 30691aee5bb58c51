#pragma once
// The analytics double: keeps every progression event in order.
#include "platform/services/AnalyticsSink.h"

#include <string>
#include <vector>

namespace spotdiff::test {

class RecordingAnalytics : public AnalyticsSink {
public:
    struct Event {
        ProgressionStatus status;
        std::string name;
        std::string levelType;
    };
    std::vector<Event> events;
    int flushes = 0;

    // "start Level_3_Started" for each event, in order (reads well in a failed comparison).
    std::vector<std::string> lines() const;

    void progression(ProgressionStatus status, const std::string& name, const std::string& levelType) override
    {
        events.push_back({status, name, levelType});
    }
    void poll() override {}
    void flush() override { ++flushes; }
};

} // namespace spotdiff::test
