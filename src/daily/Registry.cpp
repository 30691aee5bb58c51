/*
 * Lets the registry create DailyChallengeDownloads under the name given here.
 */
#include "daily/Registry.h"

#include "daily/DailyChallengeDownloads.h"
#include "platform/Layout.h"

namespace spotdiff {

void registerDailyComponents(ComponentRegistry& registry)
{
    registry.add<DailyChallengeDownloads>("DailyChallengeDownloads");
}

} // namespace spotdiff
