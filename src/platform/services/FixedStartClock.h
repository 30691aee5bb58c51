#pragma once
// A clock that starts at a given local time at game time 0 and runs with the game time of the
// current scene (--now, tests). set() moves it, as a test does to cross midnight.
#include "platform/Clock.h"

namespace spotdiff {

class FixedStartClock : public Clock {
public:
    explicit FixedStartClock(const LocalDateTime& start) : m_start(toSeconds(start)) {}

    long long localSeconds() const override;
    bool isFixed() const override { return true; }
    // From now on the clock reads `t`, then runs on with game time.
    void set(const LocalDateTime& t);

private:
    long long m_start;
};

} // namespace spotdiff
