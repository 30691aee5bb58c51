#pragma once
// The local date and time the game sees, as a platform layer: the machine's clock (SystemClock) or a
// fixed start (--now, tests: FixedStartClock) that is the fixed moment plus the game time that has
// passed since, so a scripted run is repeatable and a timer that counts down in game time agrees
// with the calendar. The game reads it through the static now()/nowSeconds(), which ask the clock
// installed in Services (the machine's when none is).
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
    virtual ~Clock() = default;
    // Seconds since 1970-01-01 00:00 of the local time.
    virtual long long localSeconds() const = 0;
    virtual bool isFixed() const = 0;

    // "YYYY-MM-DDTHH:MM" (seconds optional); nullopt when the text is not a real date and time.
    static std::optional<LocalDateTime> parse(const std::string& text);
    // The installed clock's reading.
    static bool fixed();
    static LocalDateTime now();
    static long long nowSeconds();
    // Seconds since 1970-01-01 00:00 of the local time (a count for storing and comparing times).
    static long long toSeconds(const LocalDateTime& t);
    static LocalDateTime fromSeconds(long long seconds);
    // The machine's local time, whatever clock is installed.
    static long long machineSeconds();
};

} // namespace spotdiff
