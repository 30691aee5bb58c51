#pragma once
// The machine's local date and time.
#include "platform/Clock.h"

namespace spotdiff {

class SystemClock : public Clock {
public:
    long long localSeconds() const override { return machineSeconds(); }
    bool isFixed() const override { return false; }
};

} // namespace spotdiff
