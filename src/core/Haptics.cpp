/*
 * Tallies light and hard taps separately, reading the setting afresh each time; a missing key
 * counts as on.
 */
#include "core/Haptics.h"

#include "core/Prefs.h"
#include "core/ProgressKeys.h"

namespace spotdiff {

void Haptics::LightVibration()
{
    if (prefs::getInt(keys::kVibration) == 0)
        ++lightVibrations;
}

void Haptics::HardVibration()
{
    if (prefs::getInt(keys::kVibration) == 0)
        ++hardVibrations;
}

} // namespace spotdiff
