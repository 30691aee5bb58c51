#pragma once
// Registers the daily-challenge and content components with the layout's registry.
namespace spotdiff {

class ComponentRegistry;
void registerDailyComponents(ComponentRegistry& registry);

} // namespace spotdiff
