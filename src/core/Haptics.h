#pragma once
// The haptic taps of the game, played when the "Vibration" setting is on (0). The desktop has no
// haptics: a tap is counted and nothing else happens.
namespace spotdiff {

class Haptics {
public:
    void LightVibration();
    void HardVibration();

    int lightVibrations = 0; // haptic taps played this run
    int hardVibrations = 0;
};

} // namespace spotdiff
