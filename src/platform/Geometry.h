/*
 * Does the arithmetic for layout, drawing and hit tests on small values that hold no resources.
 * Affine ties it together: translate, scale and rotate build transforms, operator* chains them,
 * apply maps points and inverse maps them back. Inputs are not clamped, so ranges are up to the
 * caller.
 */
#pragma once
// Plain value types shared by the engine: points, rectangles, colours and 2D affine transforms.
// UI space is y-up with the origin at the canvas's lower-left corner (1080x1920 units); screen
// space is the window's pixels, y-down.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace spotdiff {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

// t may lie outside 0 to 1: from 0 to 10, a t of 1.5 gives 15.
inline Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
inline Vec2 lerp(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

struct Rect {
    float x = 0, y = 0, w = 0, h = 0; // lower-left corner and size (y-up), or top-left (y-down) in screen space
    // The lower edges count and the upper ones do not: with x = 0 and w = 10, 0 is inside and 10
    // is outside, so adjoining rectangles do not both claim their shared edge.
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    constexpr Vec2 center() const { return {x + w / 2, y + h / 2}; }
    constexpr bool empty() const { return w <= 0 || h <= 0; }
    constexpr bool operator==(const Rect&) const = default;
    Rect intersect(const Rect& o) const
    {
        float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
        // Without overlap the size is held at 0 instead of going negative, so empty() is true:
        // spans 0 to 10 and 20 to 25 give x0 = 20, x1 = 10 and width 0.
        return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // "#RRGGBB" or "#RRGGBBAA"; nullopt when the text is not of that form.
    static std::optional<Color> fromHex(std::string_view hex);
    static constexpr Color rgb8(int r, int g, int b, int a = 255) { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// Affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    constexpr bool operator==(const Affine&) const = default;
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves the translation out, for directions and offsets.
    constexpr Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // The right-hand transform acts first: translate({10, 0}) * scale({2, 2}) takes (1, 0) to (12,
    // 0), the reverse order to (22, 0).
    constexpr Affine operator*(const Affine& o) const
    {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine inverse() const
    {
        float det = a * d - b * c;
        // A transform flattened by a zero scale cannot be undone; the identity comes back instead
        // of infinities, so callers get their point unchanged.
        if (std::abs(det) < 1e-12f)
            return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The translation is undone in the inverted axes: scale 2 with tx = 10 inverts to scale
        // 0.5 with tx = -5, taking 12 back to 1.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    static Affine translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine rotate(float degrees)
    {
        float r = degrees * 3.14159265358979f / 180.f;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // The length of the transformed x axis, so a mirrored axis still reads as positive.
    float scaleX() const { return std::sqrt(a * a + b * b); }
    float scaleY() const { return std::sqrt(c * c + d * d); }
    float rotationDegrees() const { return std::atan2(b, a) * 180.f / 3.14159265358979f; }
};

} // namespace spotdiff
