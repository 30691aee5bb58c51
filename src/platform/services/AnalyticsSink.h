#pragma once
// Where progression events go: a level started, completed or failed, by name. Reporting never
// blocks the frame and never fails towards the caller; delivery is the sink's concern.
#include <optional>
#include <string>

namespace spotdiff {

enum class ProgressionStatus { Start, Complete, Fail };

// "start", "complete", "fail" and back; nullopt for any other text.
const char* progressionStatusName(ProgressionStatus status);
std::optional<ProgressionStatus> parseProgressionStatus(const std::string& text);

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;

    // levelType: the kind of level the event belongs to ("Internal", "Server", "DailyChallenge", "Event").
    virtual void progression(ProgressionStatus status, const std::string& name, const std::string& levelType) = 0;
    // Called once a frame; a sink that buffers writes out what is due.
    virtual void poll() = 0;
    // Writes out everything buffered (at exit).
    virtual void flush() = 0;
};

} // namespace spotdiff
