#pragma once
// The component types a layout may name under "components", each made by its factory. The game's
// libraries add theirs before the layout is read.
#include "platform/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace spotdiff {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static ComponentRegistry& instance();

    void add(const std::string& type, Factory factory) { m_factories[type] = std::move(factory); }
    template <class T>
    void add(const std::string& type)
    {
        add(type, [] { return std::make_unique<T>(); });
    }
    // A new component of that type, or nullptr when none is registered under the name.
    std::unique_ptr<Component> make(const std::string& type) const;
    bool has(const std::string& type) const { return m_factories.count(type) > 0; }

private:
    std::map<std::string, Factory> m_factories;
};

} // namespace spotdiff
