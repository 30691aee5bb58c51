/*
 * Converts between calendar dates and their text forms, and does day arithmetic on them. Parsing
 * goes through wholeNumber() for the digits and realDate() for the calendar, so both input forms
 * obey the same limits. Text that fails gives nullopt, while the formatting functions expect a
 * date that is already valid.
 */
#include "ContentDate.h"

#include <array>
#include <charconv>
#include <ctime>

namespace content::ContentDate {

namespace {

// In calendar order: key() indexes it by month minus one, and fromKey() adds one to the position
// found.
constexpr std::array<std::string_view, 12> MonthAbbreviations {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"
};

// A decimal number that fills `text` exactly: no sign, no blanks.
std::optional<int> wholeNumber(std::string_view text)
{
    // Nine digits at most, so the value always fits an int.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < 0)
        return std::nullopt;
    return v;
}

// The one gate for parsed dates, limited to years of four digits.
std::optional<Date> realDate(int year, int month, int day)
{
    // Checked before the chrono types are built, because they store month and day in a small type
    // and do not keep a value such as 300.
    if (year < 1000 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    Date d { std::chrono::year { year }, std::chrono::month { static_cast<unsigned>(month) },
        std::chrono::day { static_cast<unsigned>(day) } };
    // Catches days the month lacks, such as 30 February, or 29 February outside a leap year.
    if (!d.ok())
        return std::nullopt;
    return d;
}

} // namespace

// The date must be valid, since month 0 would index outside the table.
std::string key(Date date)
{
    return std::to_string(static_cast<unsigned>(date.day())) + "_"
        + std::string(MonthAbbreviations[static_cast<unsigned>(date.month()) - 1]) + "_"
        + std::to_string(static_cast<int>(date.year()));
}

std::optional<Date> fromKey(std::string_view text)
{
    // For "7_Mar_2027" the underscores are at 1 and 5, giving "7", "Mar" and "2027". A third
    // underscore would land in the year text and make it fail.
    auto first = text.find('_');
    auto second = first == std::string_view::npos ? first : text.find('_', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    std::string_view dayText = text.substr(0, first);
    std::string_view monthText = text.substr(first + 1, second - first - 1);
    std::string_view yearText = text.substr(second + 1);
    // Refusing "07_Mar_2027" leaves each date just one accepted key, the one key() writes.
    if (dayText.starts_with('0') || yearText.size() != 4)
        return std::nullopt;
    auto day = wholeNumber(dayText);
    auto year = wholeNumber(yearText);
    int month = 0;
    for (std::size_t m = 0; m < MonthAbbreviations.size(); ++m)
        if (MonthAbbreviations[m] == monthText)
            month = static_cast<int>(m) + 1;
    if (!day || !year || month == 0)
        return std::nullopt;
    return realDate(*year, month, *day);
}

std::string eventDate(Date date)
{
    return std::to_string(static_cast<unsigned>(date.day())) + "_" + std::to_string(static_cast<unsigned>(date.month()))
        + "_" + std::to_string(static_cast<int>(date.year()));
}

std::optional<Date> parse(std::string_view text)
{
    // "7_Mar_2027" is ten characters long too, so the dashes decide which form it is.
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        auto year = wholeNumber(text.substr(0, 4));
        auto month = wholeNumber(text.substr(5, 2));
        auto day = wholeNumber(text.substr(8, 2));
        if (!year || !month || !day)
            return std::nullopt;
        return realDate(*year, *month, *day);
    }
    return fromKey(text);
}

Date today()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    return Date { std::chrono::year { local.tm_year + 1900 }, std::chrono::month { static_cast<unsigned>(local.tm_mon + 1) },
        std::chrono::day { static_cast<unsigned>(local.tm_mday) } };
}

// Going through a day count carries over month ends: 2027-02-28 plus 1 is 2027-03-01.
Date addDays(Date date, int days) { return Date { std::chrono::sys_days { date } + std::chrono::days { days } }; }

// One end is not counted: 2027-03-01 to 2027-03-31 is 30, the same day is 0, and an earlier `to`
// gives a negative number.
int daysBetween(Date from, Date to)
{
    return static_cast<int>((std::chrono::sys_days { to } - std::chrono::sys_days { from }).count());
}

} // namespace content::ContentDate
