/*
 * Simulates colours and whole images as seen with deuteranopia and measures how far two colours
 * stand apart. Inputs and results are sRGB-encoded, and each function linearises for itself, so a
 * simulated colour can go straight into Contrast.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Color.h"
#include "platform/render/Renderer.h"

// How colours look without the green-sensitive cones (deuteranopia), after Machado, Oliveira and
// Fernandes (2009), severity 1, applied to linear RGB; and the contrast ratio of the web's
// accessibility guidelines.
namespace colour_vision {

inline double ToLinear(double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
inline double ToSrgb(double v) {
    // The matrix rows can leave 0 to 1: yellow (1, 1, 0) gives red 1.227968, held to 1, and pure
    // blue gives -0.227968, held to 0.
    v = std::clamp(v, 0.0, 1.0);
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

inline Color Deuteranopia(const Color& c) {
    const double r = ToLinear(c.r), g = ToLinear(c.g), b = ToLinear(c.b);
    return Color(static_cast<float>(ToSrgb(0.367322 * r + 0.860646 * g - 0.227968 * b)),
                 static_cast<float>(ToSrgb(0.280085 * r + 0.672501 * g + 0.047413 * b)),
                 static_cast<float>(ToSrgb(-0.011820 * r + 0.042940 * g + 0.968881 * b)), c.a);
}

inline Image Deuteranopia(const Image& image) {
    Image out = image;
    // Steps over four-byte pixels; the fourth byte keeps its copied value.
    for (std::size_t i = 0; i + 3 < out.Pixels.size(); i += 4) {
        const Color seen = Deuteranopia(
            Color(out.Pixels[i] / 255.0f, out.Pixels[i + 1] / 255.0f, out.Pixels[i + 2] / 255.0f, 1));
        out.Pixels[i] = static_cast<std::uint8_t>(std::lround(seen.r * 255));
        out.Pixels[i + 1] = static_cast<std::uint8_t>(std::lround(seen.g * 255));
        out.Pixels[i + 2] = static_cast<std::uint8_t>(std::lround(seen.b * 255));
    }
    return out;
}

inline double Luminance(const Color& c) {
    return 0.2126 * ToLinear(c.r) + 0.7152 * ToLinear(c.g) + 0.0722 * ToLinear(c.b);
}
inline double Contrast(const Color& a, const Color& b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The 0.05 keeps the divisor above zero for black: white on black gives 1.05 / 0.05 = 21,
    // equal colours 1, in either argument order.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace colour_vision
