#include "progress/Registry.h"

#include "platform/Layout.h"
#include "progress/GameManager.h"
#include "progress/Splash.h"

namespace spotdiff {

void registerProgressComponents(ComponentRegistry& registry)
{
    registry.add<GameManager>("GameManager");
    registry.add<Splash>("Splash");
}

} // namespace spotdiff
