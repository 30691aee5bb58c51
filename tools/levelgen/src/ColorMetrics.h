#pragma once

#include <array>
#include <cstdint>

namespace levelgen {

// How a player sees colour. The three dichromacies are simulated with the
// Machado–Oliveira–Fernandes (2009) matrices at full severity, applied in linear RGB.
enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };

inline constexpr std::array<Vision, 4> AllVisions { Vision::Normal, Vision::Protanopia, Vision::Deuteranopia,
    Vision::Tritanopia };

const char* visionName(Vision v);

struct Lab {
    double L = 0;
    double a = 0;
    double b = 0;
};

namespace ColorMetrics {

// CIELAB (D65) of an 8-bit sRGB colour as seen with the given vision.
Lab toLab(std::uint8_t r, std::uint8_t g, std::uint8_t b, Vision vision = Vision::Normal);

// CIEDE2000 colour difference.
double deltaE2000(const Lab& x, const Lab& y);

inline double deltaE(const std::uint8_t* p, const std::uint8_t* q, Vision vision = Vision::Normal)
{
    return deltaE2000(toLab(p[0], p[1], p[2], vision), toLab(q[0], q[1], q[2], vision));
}

} // namespace ColorMetrics

} // namespace levelgen
