// The built-in seasonal calendar and the event description it serves.
#include "SeasonalCalendar.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace content {
namespace {

Date ymd(int y, unsigned m, unsigned d)
{
    return Date { std::chrono::year { y }, std::chrono::month { m }, std::chrono::day { d } };
}

// The description's date text as the game reads it: split at "_", day, month, year.
Date gameReads(const std::string& text)
{
    int d = 0, m = 0, y = 0;
    // EXPECT rather than ASSERT, because ASSERT works only in a function that returns void. Parts
    // that could not be read stay 0, so the caller's comparison with a real date fails too.
    EXPECT_EQ(std::sscanf(text.c_str(), "%d_%d_%d", &d, &m, &y), 3) << text;
    return ymd(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
}

TEST(SeasonalCalendar, EveryYearHasAtLeastFourEventsOfAFewWeeksThatNeverOverlap)
{
    for (int year = 2025; year <= 2030; ++year) {
        auto events = SeasonalCalendar::eventsStartingIn(year);
        EXPECT_GE(events.size(), 4u) << year;
        for (std::size_t k = 0; k < events.size(); ++k) {
            const SeasonalEvent& e = events[k];
            const int days = ContentDate::daysBetween(e.start, e.end);
            EXPECT_GE(days, 14) << e.title;
            EXPECT_LE(days, 42) << e.title;
            EXPECT_GE(e.chapters, 2) << e.title;
            EXPECT_FALSE(e.themes.empty()) << e.title;
            // The title goes into the key before a comma and into level names between slashes, so
            // such punctuation inside it would blur where it ends. The cast is needed because
            // isalpha is undefined for negative char values.
            for (char c : e.title)
                EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c)) || c == ' ') << e.title;
            if (k > 0) {
                // end is the first day the event is no longer on, so the next one may start on
                // that very day.
                EXPECT_LE(events[k - 1].end, e.start) << events[k - 1].title << " runs into " << e.title;
            }
        }
        // And the last of one year ends before the first of the next begins.
        EXPECT_LE(events.back().end, SeasonalCalendar::eventsStartingIn(year + 1).front().start);
    }
}

TEST(SeasonalCalendar, TheWinterEventRunsFromEarlyDecemberIntoJanuary)
{
    for (int year = 2025; year <= 2030; ++year) {
        const SeasonalEvent on = SeasonalCalendar::currentOrNext(ymd(year, 12, 24));
        EXPECT_TRUE(on.runsOn(ymd(year, 12, 24)));
        EXPECT_EQ(on.start.year(), std::chrono::year { year });
        EXPECT_EQ(on.start.month(), std::chrono::December);
        EXPECT_LE(on.start.day(), std::chrono::day { 7 });
        // Still on over the new year, over by February.
        EXPECT_TRUE(on.runsOn(ymd(year + 1, 1, 1)));
        // On 2 January the search must still find the event that began in the previous calendar
        // year.
        EXPECT_EQ(SeasonalCalendar::currentOrNext(ymd(year + 1, 1, 2)).title, on.title);
        EXPECT_LT(on.end, ymd(year + 1, 2, 1));
    }
}

TEST(SeasonalCalendar, EveryDayHasAnEventRunningOrToCome)
{
    // Walks all 730 days of 2026 and 2027, so any gaps between events are tried as well as the
    // runs.
    for (Date d = ymd(2026, 1, 1); d < ymd(2028, 1, 1); d = ContentDate::addDays(d, 1)) {
        const SeasonalEvent e = SeasonalCalendar::currentOrNext(d);
        ASSERT_LT(d, e.end) << ContentDate::key(d) << " gets " << e.title << " that is over";
        if (!e.runsOn(d)) {
            // The next one: nothing else runs that day, and none starts before it.
            const int y = static_cast<int>(d.year());
            // Three years are searched because an event from last December can still be running in
            // January, and the next one may not start until the following year.
            for (int year = y - 1; year <= y + 1; ++year)
                for (const SeasonalEvent& other : SeasonalCalendar::eventsStartingIn(year)) {
                    EXPECT_FALSE(other.runsOn(d)) << ContentDate::key(d) << ": " << other.title;
                    if (d < other.start) {
                        EXPECT_LE(e.start, other.start) << ContentDate::key(d);
                    }
                }
        }
    }
}

TEST(SeasonalCalendar, AnEventIsFoundByTitleAtItsNextRun)
{
    auto summer = SeasonalCalendar::named("Summer Seaside", ymd(2027, 8, 1)); // this year's is over
    ASSERT_TRUE(summer);
    EXPECT_EQ(summer->start.year(), std::chrono::year { 2028 });
    auto winter = SeasonalCalendar::named("Winter Lights", ymd(2027, 1, 3)); // still on
    ASSERT_TRUE(winter);
    // The run that began in the previous year is still on, so it is chosen over the one to come.
    EXPECT_EQ(winter->start, ymd(2026, 12, 1));
    // Part of a title doesn't match.
    EXPECT_FALSE(SeasonalCalendar::named("Winter", ymd(2027, 1, 3)));
}

TEST(SeasonalCalendar, TheEventDescriptionHasTheGameFieldsInOrder)
{
    const SeasonalEvent e = SeasonalCalendar::currentOrNext(ymd(2026, 12, 10));
    const std::string text = e.eventDataJson();
    // Checked on the raw text, since parsing would hide its spacing.
    EXPECT_EQ(text.find("{\"hasEvent\":true,\"Title\":"), 0u) << text;
    // ordered_json keeps the keys in the order of the text; plain json would sort them by name,
    // and the order check below would mean nothing.
    auto j = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (auto& [k, v] : j.items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string> { "hasEvent", "Title", "StartDate", "EndDate", "NumberOfChapters" }));
    EXPECT_EQ(j["Title"], e.title);
    EXPECT_EQ(gameReads(j["StartDate"]), e.start);
    EXPECT_EQ(gameReads(j["EndDate"]), e.end);
    EXPECT_EQ(j["NumberOfChapters"], e.chapters);
    // For this date the key is Winter Lights,1_12_2026, the same part that follows Events/ in
    // level names.
    EXPECT_EQ(e.key(), e.title + "," + j["StartDate"].get<std::string>());
}

} // namespace
} // namespace content
