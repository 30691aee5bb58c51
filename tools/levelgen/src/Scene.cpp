/*
 * Looks up props by id in a scene and turns themes into names and back, using linear searches that
 * report a miss as null or nullopt.
 */
#include "Scene.h"

#include <algorithm>
#include <array>
#include <string>

namespace levelgen {

const Prop* Scene::find(std::uint32_t id) const
{
    auto it = std::find_if(props.begin(), props.end(), [&](const Prop& p) { return p.id == id; });
    return it == props.end() ? nullptr : &*it;
}

Prop* Scene::find(std::uint32_t id)
{
    return const_cast<Prop*>(static_cast<const Scene*>(this)->find(id));
}

namespace {

// Entries follow the order of Theme's enumerators, because both conversions below use the enum
// value as the index.
constexpr std::array<const char*, ThemeCount> ThemeNames { "meadow", "beach", "harbour", "city-street", "underwater",
    "space", "snowy-village", "kitchen-table", "forest", "farm", "night-town", "desert" };

} // namespace

const char* themeName(Theme theme) { return ThemeNames[static_cast<std::size_t>(theme)]; }

std::optional<Theme> themeFromName(std::string_view name)
{
    for (int i = 0; i < ThemeCount; ++i)
        if (name == ThemeNames[static_cast<std::size_t>(i)])
            return static_cast<Theme>(i);
    return std::nullopt;
}

} // namespace levelgen
