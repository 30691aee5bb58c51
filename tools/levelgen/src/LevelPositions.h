#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace levelgen {

// One difference's marker position, in content units.
struct DifferencePosition {
    float x = 0;
    float y = 0;
    bool operator==(const DifferencePosition&) const = default;
};

// The positions file of a level, written exactly as the game writes it: compact,
// keys "istimer", "time", "levelsData" in that order, x and y as strings.
struct LevelPositions {
    bool istimer = false;
    float time = 0;
    std::vector<DifferencePosition> levelsData;

    std::string toJson() const;

    // Reads a positions text as the game does (unknown keys ignored, missing keys
    // default), but reports every entry the game would choke on in `problems`.
    static std::optional<LevelPositions> fromJson(std::string_view text, std::vector<std::string>* problems = nullptr);

    bool operator==(const LevelPositions&) const = default;
};

// Shortest text that reads back as the same 32-bit float, without exponent for
// the magnitudes a position takes: 230, -152.5, 87.25. Negative zero prints as 0.
std::string formatFloat(float value);
std::optional<float> parseFloat(std::string_view text);

} // namespace levelgen
