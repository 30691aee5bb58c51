#include "play/Registry.h"

#include "platform/Layout.h"

namespace spotdiff {

void registerPlayComponents(ComponentRegistry& registry)
{
    (void)registry;
}

} // namespace spotdiff
