#pragma once
#include "platform/services/Haptics.h"

namespace spotdiff {

// The desktop has no haptics: the pulses are dropped.
class DesktopHaptics : public Haptics {
public:
    void play(HapticPulse) override {}
};

} // namespace spotdiff
