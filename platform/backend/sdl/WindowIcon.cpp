/*
 * Paints the icon pixel by pixel in coordinates that run from -1 to 1 across the square, so the
 * same picture comes out at any size. Each pixel inside the disc gets a gradient colour or the
 * ladder's dark one, and the disc's coverage goes into alpha alone, leaving the colours
 * unmultiplied.
 */
#include "platform/backend/sdl/WindowIcon.h"

#include <algorithm>
#include <cmath>

std::vector<std::uint8_t> MakeWindowIcon(int size) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size * size * 4), 0);
    const float half = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Measured at the pixel's centre: for size 64, x = 0 gives (0.5 - 32) / 32, about
            // -0.98.
            const float px = (x + 0.5f - half) / half;
            const float py = (y + 0.5f - half) / half;
            const float r = std::sqrt(px * px + py * py);
            // Coverage of the disc's edge over about one pixel, so the rim is smooth.
            const float edge = std::clamp((1.0f - r) * half, 0.0f, 1.0f);
            // Pixels outside the disc keep the zeros they were created with, so they are fully
            // transparent.
            if (edge <= 0) {
                continue;
            }
            // Orange at the top fading to coral at the bottom.
            float red = 1.0f;
            float green = 0.72f - 0.3f * (py + 1) * 0.5f;
            float blue = 0.25f + 0.1f * (py + 1) * 0.5f;
            const bool rail = std::abs(std::abs(px) - 0.32f) < 0.07f && std::abs(py) < 0.8f;
            // Rungs 0.08 thick repeat every 0.36. fmod keeps the sign of its input, so without the
            // 10 the upper half would give negative phases that all pass the rung test.
            const float rungPhase = std::fmod(py + 10.0f, 0.36f);
            const bool rung = std::abs(px) < 0.32f && rungPhase < 0.08f && std::abs(py) < 0.72f;
            if (rail || rung) {
                red = 0.28f;
                green = 0.16f;
                blue = 0.1f;
            }
            auto* p = &pixels[static_cast<std::size_t>((y * size + x) * 4)];
            p[0] = static_cast<std::uint8_t>(red * 255);
            p[1] = static_cast<std::uint8_t>(green * 255);
            p[2] = static_cast<std::uint8_t>(blue * 255);
            p[3] = static_cast<std::uint8_t>(edge * 255);
        }
    }
    return pixels;
}
