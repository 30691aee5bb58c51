#pragma once

#include <optional>
#include <string_view>

namespace levelgen {

// The kinds of picture the generator draws.
enum class Theme {
    Meadow, Beach, Harbour, CityStreet, Underwater, Space, SnowyVillage, KitchenTable, Forest, Farm, NightTown,
    Desert, Count
};

inline constexpr int ThemeCount = static_cast<int>(Theme::Count);

const char* themeName(Theme theme);
std::optional<Theme> themeFromName(std::string_view name);

} // namespace levelgen
