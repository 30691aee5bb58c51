#pragma once
// The diagnostic log: information and error lines for developers, never shown to the player.
// Lines go to standard error and, when a log file is set, to that file too. Any thread may log:
// lines are written whole, one at a time.
#include <filesystem>
#include <string>
#include <vector>

namespace spotdiff {

void logInfo(const std::string& line);
void logError(const std::string& line);
void setLogFile(const std::filesystem::path& file);
void setLogQuiet(bool quiet); // tests: keep stderr clean, still record
// A copy of the last lines logged (most recent last), for tests.
std::vector<std::string> recentLog();
void clearRecentLog();

} // namespace spotdiff
