#pragma once
// Haptic feedback: a light tap (a find, a switch turned on) and a hard one (a miss, a lost life).
// Whether the player wants them is the game's setting; the layer only plays what it is asked.
namespace spotdiff {

enum class HapticPulse { Light, Hard };

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void play(HapticPulse pulse) = 0;
};

} // namespace spotdiff
