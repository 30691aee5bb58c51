/*
 * Holds the colour type and its arithmetic; lighten and darken are mixes towards white and black.
 */
#pragma once

#include <cstdint>

namespace levelgen {

// A drawing colour, components in [0, 1].
struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

// 0xFF8000 gives r = 1, g = 128 / 255 = 0.502 and b = 0; bits above the low 24 are ignored.
constexpr Rgb hex(std::uint32_t v)
{
    return { ((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0 };
}

// t = 0 gives a and t = 1 gives b; t is not clamped.
inline Rgb mix(Rgb a, Rgb b, double t)
{
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t };
}
inline Rgb lighten(Rgb c, double t) { return mix(c, { 1, 1, 1 }, t); }
inline Rgb darken(Rgb c, double t) { return mix(c, { 0, 0, 0 }, t); }

inline bool operator==(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

} // namespace levelgen
