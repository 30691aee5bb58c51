/*
 * Gives the seeded levels their mark, overwriting any stored value other than 5, even another
 * non-zero one.
 */
#include "core/ProgressKeys.h"

#include "core/Prefs.h"

namespace spotdiff::keys {

void seedBuiltInUnlocks()
{
    for (int n = 1; n <= 100; ++n)
        if (isSeededUnlocked(n) && prefs::getInt(levelLocked(n)) != kSet)
            prefs::setInt(levelLocked(n), kSet);
}

} // namespace spotdiff::keys
