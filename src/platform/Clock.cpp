/*
 * Converts between calendar dates and a count of local seconds, parses date text, and reads the
 * installed clock or the machine's. Both conversions work in 400-year eras of 146097 days with
 * years that begin in March, so the leap day falls at the end of a year. toSeconds() and
 * fromSeconds() undo each other for real dates, and now() is built from nowSeconds() that way.
 */
#include "platform/Clock.h"

#include "platform/Services.h"

#include <cstdio>
#include <ctime>

namespace spotdiff {

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long daysFromCivil(int y, int m, int d)
{
    // January and February count as months 10 and 11 of the year before. For 1970-01-01 this gives
    // year 1969, day 306 of that year and a final result of 0.
    y -= m <= 2;
    // Rounds down for negative years too, where plain division would round toward zero.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

int daysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

} // namespace

std::optional<LocalDateTime> Clock::parse(const std::string& text)
{
    LocalDateTime t;
    char sep = 0;
    int consumed = 0;
    // The %n is not counted in the result, so a full match returns 6 and consumed holds the length
    // read, 16 for "2027-03-07T09:30".
    int n = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d%n", &t.year, &t.month, &t.day, &sep, &t.hour, &t.minute, &consumed);
    if (n < 6 || (sep != 'T' && sep != ' '))
        return std::nullopt;
    // Whatever follows the minutes must be the seconds and nothing else, so trailing text is
    // refused.
    if (static_cast<size_t>(consumed) != text.size()) {
        int more = 0;
        if (std::sscanf(text.c_str() + consumed, ":%2d%n", &t.second, &more) != 1 ||
            static_cast<size_t>(consumed + more) != text.size())
            return std::nullopt;
    }
    // The month is tested first because daysInMonth() uses it as an array index.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month) || t.hour < 0 || t.hour > 23 ||
        t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
        return std::nullopt;
    return t;
}

bool Clock::fixed()
{
    const Clock* clock = Services::get().clock;
    return clock && clock->isFixed();
}

long long Clock::nowSeconds()
{
    const Clock* clock = Services::get().clock;
    return clock ? clock->localSeconds() : machineSeconds();
}

long long Clock::machineSeconds()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0.
    return toSeconds({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec});
}

LocalDateTime Clock::now() { return fromSeconds(nowSeconds()); }

long long Clock::toSeconds(const LocalDateTime& t)
{
    return daysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

LocalDateTime Clock::fromSeconds(long long seconds)
{
    // Rounds down so the rest stays within 0..86399: -1 second gives day -1 and 86399, which is
    // 23:59:59 on 1969-12-31.
    long long days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    long long rest = seconds - days * 86400;
    // civil_from_days
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    LocalDateTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they get the next calendar year.
    t.year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (t.month <= 2));
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest % 3600 / 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

} // namespace spotdiff
