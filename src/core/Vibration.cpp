/*
 * Sends light and hard pulses to the platform's haptics service, both through one shared check of
 * the setting.
 */
#include "core/Vibration.h"

#include "core/Prefs.h"
#include "core/ProgressKeys.h"
#include "platform/Services.h"
#include "platform/services/Haptics.h"

namespace spotdiff {

namespace {

void playIfWanted(HapticPulse pulse)
{
    // With no haptics service the tap is dropped before the preference is read.
    if (Haptics* haptics = Services::get().haptics; haptics && prefs::getInt(keys::kVibration) == 0)
        haptics->play(pulse);
}

} // namespace

void Vibration::LightVibration() { playIfWanted(HapticPulse::Light); }

void Vibration::HardVibration() { playIfWanted(HapticPulse::Hard); }

} // namespace spotdiff
