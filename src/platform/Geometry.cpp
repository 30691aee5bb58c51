/*
 * Parses hex colour text into float channels, rejecting a wrong length or digit.
 */
#include "platform/Geometry.h"

#include <charconv>

namespace spotdiff {

std::optional<Color> Color::fromHex(std::string_view hex)
{
    if (hex.empty() || hex[0] != '#' || (hex.size() != 7 && hex.size() != 9))
        return std::nullopt;
    int channels[4] = {0, 0, 0, 255};
    // For "#FF8000", i is 0, 2 and 4, giving 255, 128 and 0; alpha keeps 255.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(hex.data() + 1 + i, hex.data() + 3 + i, value, 16);
        // "FG" parses as F and stops early, so the end is checked too.
        if (ec != std::errc() || end != hex.data() + 3 + i)
            return std::nullopt;
        channels[i / 2] = static_cast<int>(value);
    }
    return Color::rgb8(channels[0], channels[1], channels[2], channels[3]);
}

} // namespace spotdiff
