#include "core/ProgressionLog.h"

#include "core/ProgressKeys.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/services/AnalyticsSink.h"

#include <cstdlib>
#include <cstring>
#include <optional>

namespace spotdiff {

namespace {

// The kind of level a progression event names. Read from the name, not from leveltype: an opener
// reports the start before it sets leveltype to the level it opens.
std::string levelTypeOfEvent(const std::string& name)
{
    auto startsWith = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
    if (startsWith("dChl_"))
        return "DailyChallenge";
    if (startsWith("Event_"))
        return "Event";
    for (const char* prefix : {"Level_", "DifficultLevel_"})
        if (startsWith(prefix)) {
            int n = std::atoi(name.c_str() + std::strlen(prefix));
            return n > 100 ? "Server" : "Internal";
        }
    return {};
}

} // namespace

void LogEvent(const std::string& type, const std::string& eventLog)
{
    logInfo("progression " + type + " " + eventLog);
    AnalyticsSink* analytics = Services::get().analytics;
    std::optional<ProgressionStatus> status = parseProgressionStatus(type);
    if (!status)
        logError("progression: unknown status " + type + " for " + eventLog);
    else if (analytics)
        analytics->progression(*status, eventLog, levelTypeOfEvent(eventLog));
}

std::string levelEventName(int levelNumber, const std::string& what)
{
    return (keys::isDifficultLevel(levelNumber) ? "DifficultLevel_" : "Level_") + std::to_string(levelNumber) + "_" + what;
}

} // namespace spotdiff
