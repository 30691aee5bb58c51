#pragma once
// The names of days and months in keys, file names and texts: always the "en-US" forms, whatever
// the machine's language. A day is given as year, month 1..12, day 1..31.
#include <string>

namespace spotdiff::daily {

struct Day {
    int year = 1970;
    int month = 1;
    int day = 1;
    friend auto operator<=>(const Day&, const Day&) = default;
};

// Today by the game's clock (--now counts).
Day today();
bool valid(const Day& d);
int daysInMonth(int year, int month);
// Sunday 0 .. Saturday 6.
int weekday(const Day& d);
// Calendar month arithmetic: a day past the target month's end becomes its last day.
Day addMonths(const Day& d, int months);

// "7_Mar_2027"
std::string dateKey(const Day& d);
// "March 2027"
std::string monthKey(int year, int month);
// "Mar 7, 2027"
std::string dateText(const Day& d);

} // namespace spotdiff::daily
