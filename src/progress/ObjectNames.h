#pragma once
// Numbers in the names the layout gives repeated objects ("btnLevel12", "Chapter3").
#include <charconv>
#include <string>
#include <string_view>

namespace spotdiff {

// The number after a fixed prefix of an object name ("btnLevel12" -> 12); 0 when there is none.
inline int numberAfter(const std::string& name, std::string_view prefix)
{
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    int n = 0;
    auto [end, ec] = std::from_chars(name.data() + prefix.size(), name.data() + name.size(), n);
    if (ec != std::errc() || end != name.data() + name.size())
        return 0;
    return n;
}

} // namespace spotdiff
