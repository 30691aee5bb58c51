#pragma once

namespace spotdiff {

class ComponentRegistry;

// Makes the components of level play known to the layout by their type names.
void registerPlayComponents(ComponentRegistry& registry);

} // namespace spotdiff
