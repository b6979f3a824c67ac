/*
 * Holds a float color value with named constants, blending and channel-wise arithmetic, all usable
 * in constant expressions. No operation clamps its result, so sums and extrapolated blends can
 * leave [0, 1] and stay that way until the caller limits them. Alpha goes through the same
 * formulas as the other channels.
 */
#pragma once

#include <iosfwd>

#include "platform/core/Mathf.h"

// Linear RGBA, each channel nominally in [0, 1] (not clamped). Arithmetic is per channel, alpha
// included. == and != compare channels exactly.
struct Color {
    float r;
    float g;
    float b;
    float a;

    // Transparent black (0, 0, 0, 0).
    constexpr Color() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    // Three arguments give an opaque color, unlike the default constructor, whose alpha is 0.
    constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Yellow() { return {1.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color Grey() { return Gray(); }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    // t is clamped to [0, 1].
    static constexpr Color Lerp(const Color& from, const Color& to, float t) {
        return LerpUnclamped(from, to, Mathf::Clamp01(t));
    }
    // A t outside [0, 1] extrapolates: from 0.2 to 0.6 at t = 1.5 gives 0.8. At t = 1 rounding may
    // leave a channel slightly off to, which the exact == would notice.
    static constexpr Color LerpUnclamped(const Color& from, const Color& to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }
};

constexpr Color operator+(const Color& x, const Color& y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
// Subtracting two opaque colors leaves alpha 0.
constexpr Color operator-(const Color& x, const Color& y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
constexpr Color operator*(const Color& x, const Color& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
// Scaling fades alpha as well: White() * 0.5f has alpha 0.5, so it is not equal to Gray().
constexpr Color operator*(const Color& c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}
constexpr Color operator*(float s, const Color& c) {
    return c * s;
}
// The divisor is not checked, so s must be nonzero for finite channels.
constexpr Color operator/(const Color& c, float s) {
    return {c.r / s, c.g / s, c.b / s, c.a / s};
}
constexpr bool operator==(const Color& x, const Color& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(const Color& x, const Color& y) {
    return !(x == y);
}

// Writes "(r, g, b, a)" with two decimals.
std::ostream& operator<<(std::ostream& os, const Color& c);
