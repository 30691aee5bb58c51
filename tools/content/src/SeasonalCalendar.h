#pragma once

#include "ContentDate.h"
#include "Theme.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// One seasonal event as the content tree describes it.
struct SeasonalEvent {
    std::string title; // plain words; part of the game's file names and keys
    Date start; // the first day
    Date end; // the day it is over (it runs until midnight before this day)
    int chapters = 2; // of nine levels and a postcard each
    std::vector<levelgen::Theme> themes; // the pictures' themes, in turn

    bool runsOn(Date date) const { return start <= date && date < end; }
    // The name its levels and postcards are seeded from: title, ",", start date.
    std::string key() const;
    // The event description the game reads: compact, fields in the game's order.
    std::string eventDataJson() const;
};

// The events the built-in content has every year, the same each year.
namespace SeasonalCalendar {

// The events that start in `year`, in order (the winter one starts in December
// and runs into the next year).
std::vector<SeasonalEvent> eventsStartingIn(int year);
// The event running on `date`, or else the next one to start.
SeasonalEvent currentOrNext(Date date);
// The event named `title` running on `date`, or else its next one; nullopt when no
// event has that title.
std::optional<SeasonalEvent> named(std::string_view title, Date date);
// Every title the calendar has.
std::vector<std::string> titles();

} // namespace SeasonalCalendar

} // namespace content
