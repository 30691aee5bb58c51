#include "services/Registry.h"

#include "platform/Layout.h"
#include "services/AdsManager.h"

namespace spotdiff {

void registerServiceComponents(ComponentRegistry& registry)
{
    registry.add<AdsManager>("AdsManager");
}

} // namespace spotdiff
