#pragma once
// A per-level summary of the analytics file: how often each level was started, completed and
// failed, in the order the levels first appear. A line that is not an event (the tail of a write
// cut by a kill) is counted as skipped and otherwise ignored.
#include <iosfwd>
#include <string>
#include <vector>

namespace spotdiff {

struct AnalyticsSummary {
    struct Level {
        std::string level; // "Level_3", "DifficultLevel_101", "dChl_5_Jan_2024", "Event_Winter_3"
        int started = 0;
        int completed = 0;
        int failed = 0;
    };
    std::vector<Level> levels;
    int events = 0;
    int skippedLines = 0;

    static AnalyticsSummary read(std::istream& lines);
    // The level an event name belongs to: the name without its status words.
    static std::string levelOf(const std::string& eventName);
    // One header line and one line per level, in columns.
    void print(std::ostream& out) const;
};

} // namespace spotdiff
