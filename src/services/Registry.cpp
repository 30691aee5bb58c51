#include "services/Registry.h"

#include "platform/Layout.h"
#include "services/AdsManager.h"
#include "services/HouseAds.h"

namespace spotdiff {

void registerServiceComponents(ComponentRegistry& registry)
{
    registry.add<AdsManager>("AdsManager");
    registry.add<HouseAds>("HouseAds");
}

} // namespace spotdiff
