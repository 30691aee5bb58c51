/*
 * Reads an analytics log holding one JSON object a line and tallies starts, completions and
 * failures per level. read() checks each line, uses levelOf() to strip the status from the event's
 * name so that a level's events share one key, and adds to that level's entry; print() writes the
 * entries as columns.
 */
#include "services/AnalyticsSummary.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <istream>
#include <ostream>
#include <unordered_map>

namespace spotdiff {

namespace {

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }
bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

// The opening prefix is tried before the endings, and the first match decides:
// "dChl_Started_5_Jan_2024" becomes "dChl_5_Jan_2024", "Level_3_Completed" becomes "Level_3". A
// name matching neither comes back unchanged.
std::string AnalyticsSummary::levelOf(const std::string& name)
{
    // Daily challenges and events put "Started_" in front of their date or name on opening.
    for (const char* kind : {"dChl_", "Event_"}) {
        std::string opened = std::string(kind) + "Started_";
        if (startsWith(name, opened))
            return kind + name.substr(opened.size());
    }
    for (const char* status : {"_Started", "_Completed", "_Failed"})
        if (endsWith(name, status))
            return name.substr(0, name.size() - std::char_traits<char>::length(status));
    return name;
}

AnalyticsSummary AnalyticsSummary::read(std::istream& in)
{
    AnalyticsSummary summary;
    std::unordered_map<std::string, size_t> index;
    for (std::string line; std::getline(in, line);) {
        if (line.empty())
            continue;
        // With exceptions turned off, a broken line gives a discarded value instead of a throw, so
        // reading goes on.
        auto event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_discarded() || !event.is_object() || !event.contains("name") || !event["name"].is_string() ||
            !event.contains("status") || !event["status"].is_string()) {
            ++summary.skippedLines;
            continue;
        }
        std::string status = event["status"].get<std::string>();
        if (status != "start" && status != "complete" && status != "fail") {
            ++summary.skippedLines;
            continue;
        }
        std::string level = levelOf(event["name"].get<std::string>());
        // The size before the push is the index the new entry gets. Indexes stay valid when the
        // vector grows; pointers to entries would not.
        auto [it, added] = index.try_emplace(level, summary.levels.size());
        if (added)
            summary.levels.push_back({level});
        Level& entry = summary.levels[it->second];
        ++(status == "start" ? entry.started : status == "complete" ? entry.completed : entry.failed);
        ++summary.events;
    }
    return summary;
}

void AnalyticsSummary::print(std::ostream& out) const
{
    // Starts at the length of "level", so the header's padding below cannot go negative.
    size_t width = 5;
    for (const Level& l : levels)
        width = std::max(width, l.level.size());
    char line[64];
    out << "level" << std::string(width - 5, ' ');
    out << "  started  completed  failed\n";
    for (const Level& l : levels) {
        std::snprintf(line, sizeof line, "  %7d  %9d  %6d\n", l.started, l.completed, l.failed);
        out << l.level << std::string(width - l.level.size(), ' ') << line;
    }
}

} // namespace spotdiff
