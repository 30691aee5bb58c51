#include "core/ProgressionLog.h"

#include "core/ProgressKeys.h"
#include "platform/Log.h"

namespace spotdiff {

void LogEvent(const std::string& type, const std::string& eventLog) { logInfo("progression " + type + " " + eventLog); }

std::string levelEventName(int levelNumber, const std::string& what)
{
    return (keys::isDifficultLevel(levelNumber) ? "DifficultLevel_" : "Level_") + std::to_string(levelNumber) + "_" + what;
}

} // namespace spotdiff
