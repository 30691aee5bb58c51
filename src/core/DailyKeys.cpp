/*
 * Calendar arithmetic on plain year, month and day values, and the texts made from them. The month
 * names are fixed English tables, so keys do not change with the locale.
 */
#include "core/DailyKeys.h"

#include "platform/Clock.h"

#include <chrono>

namespace spotdiff::daily {

namespace {

constexpr const char* kShort[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kLong[12] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

std::chrono::year_month_day ymd(const Day& d)
{
    return std::chrono::year {d.year} / std::chrono::month {static_cast<unsigned>(d.month)} /
           std::chrono::day {static_cast<unsigned>(d.day)};
}

} // namespace

Day today()
{
    LocalDateTime now = Clock::now();
    return {now.year, now.month, now.day};
}

// The month is range-checked before ymd casts it to unsigned; ok() then rejects days the month
// lacks, such as 30 February.
bool valid(const Day& d) { return d.month >= 1 && d.month <= 12 && d.day >= 1 && ymd(d).ok(); }

int daysInMonth(int year, int month)
{
    using namespace std::chrono;
    year_month_day_last last {std::chrono::year {year}, month_day_last {std::chrono::month {static_cast<unsigned>(month)}}};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

int weekday(const Day& d)
{
    // Counts from Sunday as 0 to Saturday as 6.
    return static_cast<int>(std::chrono::weekday {std::chrono::sys_days {ymd(d)}}.c_encoding());
}

Day addMonths(const Day& d, int months)
{
    // Counts months from year 0, so crossing a year needs no special case: 31 January 2024 plus 1
    // gives 24289, which is year 2024, month 2, and the day is cut to 29.
    int index = d.year * 12 + (d.month - 1) + months;
    // Division truncates toward zero, so a negative index is shifted to round down: -1 gives year
    // -1, month 12.
    int year = index >= 0 ? index / 12 : (index - 11) / 12;
    int month = index - year * 12 + 1;
    int last = daysInMonth(year, month);
    return {year, month, d.day > last ? last : d.day};
}

std::string dateKey(const Day& d)
{
    // The month indexes the table unchecked and must be 1 to 12. The day is not padded:
    // "5_Mar_2024".
    return std::to_string(d.day) + "_" + kShort[d.month - 1] + "_" + std::to_string(d.year);
}

std::string monthKey(int year, int month) { return std::string(kLong[month - 1]) + " " + std::to_string(year); }

std::string dateText(const Day& d)
{
    return std::string(kShort[d.month - 1]) + " " + std::to_string(d.day) + ", " + std::to_string(d.year);
}

} // namespace spotdiff::daily
