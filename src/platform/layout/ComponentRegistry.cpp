/*
 * Keeps one shared table of component factories and makes a new component from it by type name.
 */
#include "platform/layout/ComponentRegistry.h"

namespace spotdiff {

ComponentRegistry& ComponentRegistry::instance()
{
    static ComponentRegistry registry;
    return registry;
}

std::unique_ptr<Component> ComponentRegistry::make(const std::string& type) const
{
    auto it = m_factories.find(type);
    return it == m_factories.end() ? nullptr : it->second();
}

} // namespace spotdiff
