/*
 * Turns a fixed table of yearly seasons into dated events and finds the right one for a day. The
 * lookups build the events of the year before, the year itself and the year after, and take the
 * first match whose end lies after the day. For the search without a title this works because the
 * table is sorted by start date and its seasons do not overlap, so keep both true when editing it.
 */
#include "SeasonalCalendar.h"

#include <nlohmann/json.hpp>

namespace content {

namespace {

using levelgen::Theme;
using std::chrono::month;

// An event's place in the year: its first day, how long it lasts, and its chapters.
struct Season {
    const char* title;
    unsigned startMonth;
    unsigned startDay;
    // Counts the first day, so the end computed from it is the first day without the event: 38
    // days from 1 December end on 8 January.
    int days;
    int chapters;
    std::vector<Theme> themes;
};

const std::vector<Season>& seasons()
{
    static const std::vector<Season> all {
        { "Spring Garden", 3, 14, 28, 2, { Theme::Meadow, Theme::Farm, Theme::Forest, Theme::KitchenTable } },
        { "Summer Seaside", 6, 20, 35, 3, { Theme::Beach, Theme::Harbour, Theme::Underwater, Theme::Desert } },
        { "Autumn Harvest", 9, 19, 28, 2, { Theme::Farm, Theme::Forest, Theme::KitchenTable, Theme::Meadow } },
        { "Starry Nights", 10, 24, 21, 2, { Theme::NightTown, Theme::Space, Theme::Forest } },
        { "Winter Lights", 12, 1, 38, 3, { Theme::SnowyVillage, Theme::NightTown, Theme::SnowyVillage, Theme::KitchenTable } },
    };
    return all;
}

SeasonalEvent occurrence(const Season& s, int year)
{
    SeasonalEvent e;
    e.title = s.title;
    e.start = Date { std::chrono::year { year }, month { s.startMonth }, std::chrono::day { s.startDay } };
    e.end = ContentDate::addDays(e.start, s.days);
    e.chapters = s.chapters;
    e.themes = s.themes;
    return e;
}

} // namespace

std::string SeasonalEvent::key() const { return title + "," + ContentDate::eventDate(start); }

std::string SeasonalEvent::eventDataJson() const
{
    // `ordered_json` keeps the order of insertion where plain `json` would sort the keys, so the
    // order of these assignments is the order in the output.
    nlohmann::ordered_json j;
    j["hasEvent"] = true;
    j["Title"] = title;
    j["StartDate"] = ContentDate::eventDate(start);
    j["EndDate"] = ContentDate::eventDate(end);
    j["NumberOfChapters"] = chapters;
    return j.dump();
}

namespace SeasonalCalendar {

std::vector<SeasonalEvent> eventsStartingIn(int year)
{
    std::vector<SeasonalEvent> events;
    for (const Season& s : seasons())
        events.push_back(occurrence(s, year));
    return events;
}

SeasonalEvent currentOrNext(Date date)
{
    // Last year's winter event may still run; otherwise one of this year's or next.
    const int year = static_cast<int>(date.year());
    // On 5 January 2025 the search starts in 2024, whose winter event ends on 8 January 2025, and
    // returns that one; on 8 January it moves on to spring 2025.
    for (int y = year - 1; y <= year + 1; ++y)
        for (SeasonalEvent& e : eventsStartingIn(y))
            if (date < e.end)
                return e;
    return eventsStartingIn(year + 2).front(); // not reached: every year has events
}

std::optional<SeasonalEvent> named(std::string_view title, Date date)
{
    const int year = static_cast<int>(date.year());
    // The title must match exactly, including case. An event that is over this year is found again
    // in the next.
    for (int y = year - 1; y <= year + 1; ++y)
        for (SeasonalEvent& e : eventsStartingIn(y))
            if (e.title == title && date < e.end)
                return e;
    return std::nullopt;
}

std::vector<std::string> titles()
{
    std::vector<std::string> list;
    for (const Season& s : seasons())
        list.emplace_back(s.title);
    return list;
}

} // namespace SeasonalCalendar

} // namespace content
