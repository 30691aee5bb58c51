#pragma once
// The haptics double: the pulses played, in order.
#include "platform/services/Haptics.h"

#include <algorithm>
#include <vector>

namespace spotdiff::test {

class RecordingHaptics : public Haptics {
public:
    std::vector<HapticPulse> pulses;

    void play(HapticPulse pulse) override { pulses.push_back(pulse); }
    int count(HapticPulse pulse) const { return static_cast<int>(std::count(pulses.begin(), pulses.end(), pulse)); }
};

} // namespace spotdiff::test
