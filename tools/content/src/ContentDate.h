#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace content {

using Date = std::chrono::year_month_day;

// The names days go by in the content tree and in the game's files.
namespace ContentDate {

// The date key: day without a leading zero, "_", the English month abbreviation,
// "_", the four-digit year: 7_Mar_2027.
std::string key(Date date);
// A date key back to its date; nullopt unless the text is exactly the key of a real
// date (no leading zero, the month's abbreviation as written, a year 1000 to 9999).
std::optional<Date> fromKey(std::string_view text);

// An event description's date: day "_" month "_" year in decimal, no padding: 1_12_2026.
std::string eventDate(Date date);

// "2027-03-07" or a date key; nullopt when it names no real date.
std::optional<Date> parse(std::string_view text);

// The machine's local date today.
Date today();

// The date `days` days after `date` (before, when negative).
Date addDays(Date date, int days);
// Days from `from` to `to`.
int daysBetween(Date from, Date to);

} // namespace ContentDate

} // namespace content
