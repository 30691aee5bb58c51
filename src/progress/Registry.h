#pragma once

namespace spotdiff {

class ComponentRegistry;

// Makes the components of this area known to the layout by their type names.
void registerProgressComponents(ComponentRegistry& registry);

} // namespace spotdiff
