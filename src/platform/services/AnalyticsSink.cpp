/*
 * Maps progression statuses to words and back. Parsing compares the text with
 * progressionStatusName() for each status, so both directions share one spelling; the match is
 * exact, and "Start" gives nullopt.
 */
#include "platform/services/AnalyticsSink.h"

namespace spotdiff {

const char* progressionStatusName(ProgressionStatus status)
{
    switch (status) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
    }
    return "?";
}

std::optional<ProgressionStatus> parseProgressionStatus(const std::string& text)
{
    for (ProgressionStatus s : {ProgressionStatus::Start, ProgressionStatus::Complete, ProgressionStatus::Fail})
        if (text == progressionStatusName(s))
            return s;
    return std::nullopt;
}

} // namespace spotdiff
