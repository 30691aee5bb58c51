#pragma once
// Progression events ("start", "complete", "fail") for the analytics client.
#include <string>

namespace spotdiff {

void LogEvent(const std::string& type, const std::string& eventLog);
// The event name of a chapter level: "Level_12_Started", "DifficultLevel_11_Completed".
std::string levelEventName(int levelNumber, const std::string& what);

} // namespace spotdiff
