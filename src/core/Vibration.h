#pragma once
// The game's haptic taps, played on the haptics layer while the "Vibration" setting is on (0).
namespace spotdiff {

class Vibration {
public:
    void LightVibration();
    void HardVibration();
};

} // namespace spotdiff
