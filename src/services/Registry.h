#pragma once

namespace spotdiff {

class ComponentRegistry;

// Makes the service components (ads, configuration, analytics, ...) known to the layout.
void registerServiceComponents(ComponentRegistry& registry);

} // namespace spotdiff
