#pragma once
// The local date and time the game sees. Normally the machine's clock; a fixed start (--now, tests)
// makes it the fixed moment plus the game time that has passed since, so a scripted run is
// repeatable and a timer that counts down in game time agrees with the calendar.
#include <chrono>
#include <optional>
#include <string>

namespace spotdiff {

struct LocalDateTime {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class Clock {
public:
    // "YYYY-MM-DDTHH:MM" (seconds optional); nullopt when the text is not a real date and time.
    static std::optional<LocalDateTime> parse(const std::string& text);
    // Fixes the clock at this local time for game time 0; nullopt gives the machine's clock back.
    static void fix(std::optional<LocalDateTime> start);
    static bool fixed();
    static LocalDateTime now();
    // Seconds since 1970-01-01 00:00 of the local time (a count for storing and comparing times).
    static long long nowSeconds();
    static long long toSeconds(const LocalDateTime& t);
    static LocalDateTime fromSeconds(long long seconds);
};

} // namespace spotdiff
