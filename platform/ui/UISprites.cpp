/*
 * Paints the UI's pictures pixel by pixel from distance functions. Each shade function gets a
 * pixel centre, combines distances to simple shapes, turns them into opacity with Coverage and may
 * layer colours with Over; Draw stores the result as RGBA bytes. Here y grows downwards, so
 * smaller values are nearer the top. DrawUISprites returns the finished list and keeps no state.
 */
#include "platform/ui/UISprites.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

struct Rgba {
    float r, g, b, a;
};

// Signed distance (pixels, negative inside) to a rounded box centred at (cx, cy).
float RoundBox(float x, float y, float cx, float cy, float hw, float hh, float radius) {
    // qx and qy measure how far the point lies beyond the inner box left after taking the radius
    // off each side. For the panel, x = 95, y = 48 gives qx = 36 and qy = -11, so the result is 36
    // - 36 = 0, right on the edge.
    const float qx = std::abs(x - cx) - (hw - radius);
    const float qy = std::abs(y - cy) - (hh - radius);
    const float ox = std::max(qx, 0.0f);
    const float oy = std::max(qy, 0.0f);
    // The square root covers points beyond the inner box, the min term those within it: at the
    // panel's centre it is -11, giving -11 - 36 = -47.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float CircleDist(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

// Distance to a segment, minus a half width.
float Capsule(float x, float y, float ax, float ay, float bx, float by, float r) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // t is the nearest point's place along the segment, held to its ends, which makes them round.
    // The two ends must differ, as the squared length is the divisor.
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - r;
}

// Signed distance to a simple polygon (negative inside, by the even-odd rule).
float Polygon(float x, float y, const std::vector<std::pair<float, float>>& pts) {
    float nearest = 1e9f;
    bool inside = false;
    // j trails i and starts at the last point, so the closing edge is included without repeating
    // the first point.
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const auto [ax, ay] = pts[j];
        const auto [bx, by] = pts[i];
        nearest = std::min(nearest, Capsule(x, y, ax, ay, bx, by, 0));
        // Counts edges crossed by a ray going right from the point; an odd count means inside. The
        // first test also rules out level edges, so ay - by is not zero in the division.
        if ((by > y) != (ay > y) && x < (ax - bx) * (y - by) / (ay - by) + bx) {
            inside = !inside;
        }
    }
    return inside ? -nearest : nearest;
}

// Turns a distance into opacity over a ramp one pixel wide, which smooths edges: -0.5 gives 1, 0
// gives 0.5 and 0.5 gives 0.
float Coverage(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

UISpriteArt Draw(std::string name, int w, int h, int border, const std::function<Rgba(float, float)>& shade) {
    UISpriteArt art{std::move(name), w, h, border,
                    std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4))};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Shapes are sampled at pixel centres, hence the half.
            const Rgba c = shade(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            std::uint8_t* p = &art.Pixels[static_cast<std::size_t>((y * w + x) * 4)];
            p[0] = static_cast<std::uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            p[1] = static_cast<std::uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            p[2] = static_cast<std::uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
            p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
        }
    }
    return art;
}

Rgba White(float a) {
    return {1, 1, 1, a};
}

// Source-over of b on a.
Rgba Over(const Rgba& a, const Rgba& b) {
    // Colours are not premultiplied, so mix weights them by alpha and divides by the combined
    // alpha. Half-opaque b on opaque a gives out = 0.5 + 1 * 0.5 = 1 and an even blend. The early
    // return avoids dividing by zero.
    const float out = b.a + a.a * (1 - b.a);
    if (out <= 0) {
        return {0, 0, 0, 0};
    }
    auto mix = [&](float ca, float cb) { return (cb * b.a + ca * a.a * (1 - b.a)) / out; };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), out};
}

Rgba WithAlpha(Rgba c, float a) {
    c.a *= a;
    return c;
}

}  // namespace

std::vector<UISpriteArt> DrawUISprites() {
    std::vector<UISpriteArt> art;
    // UIImage asks the atlas for this name when it has no sprite of its own.
    art.push_back(Draw("UI/White", 8, 8, 0, [](float, float) { return White(1); }));
    art.push_back(Draw("UI/Panel", 96, 96, 40,
                       [](float x, float y) { return White(Coverage(RoundBox(x, y, 48, 48, 47, 47, 36))); }));
    // A button: a lighter face over a darker lip at the bottom, both white-based for tinting.
    art.push_back(Draw("UI/Button", 96, 96, 44, [](float x, float y) {
        const float lip = Coverage(RoundBox(x, y, 48, 48, 47, 47, 40));
        // Both boxes start at y = 1, but the face ends at 44 + 43 = 87 and the lip at 48 + 47 =
        // 95, so 8 pixels of lip show below.
        const float face = Coverage(RoundBox(x, y, 48, 44, 47, 43, 40));
        return Over(Rgba{0.72f, 0.72f, 0.72f, lip}, White(face));
    }));
    art.push_back(Draw("UI/Outline", 96, 96, 40, [](float x, float y) {
        const float d = RoundBox(x, y, 48, 48, 46, 46, 36);
        return White(Coverage(std::abs(d + 4) - 4));
    }));
    art.push_back(Draw("UI/Circle", 128, 128, 0,
                       [](float x, float y) { return White(Coverage(CircleDist(x, y, 64, 64, 62))); }));
    art.push_back(Draw("UI/Ring", 128, 128, 0, [](float x, float y) {
        // A band 8 pixels to each side of radius 54, so from 46 to 62, the circle's outer radius.
        return White(Coverage(std::abs(CircleDist(x, y, 64, 64, 54)) - 8));
    }));
    art.push_back(Draw("UI/Crown", 128, 128, 0, [](float x, float y) {
        const Rgba gold{1.0f, 0.78f, 0.15f, 1};
        const Rgba dark{0.75f, 0.45f, 0.05f, 1};
        float band = RoundBox(x, y, 64, 98, 50, 14, 4);
        float body = Polygon(x, y, {{14, 92}, {14, 40}, {40, 70}, {64, 26}, {88, 70}, {114, 40}, {114, 92}});
        // The smaller of two distances joins the shapes, so band, points and balls share one rim.
        float d = std::min(band, body);
        for (float cx : {14.0f, 64.0f, 114.0f}) {
            // The balls sit 4 pixels above the tips of the points, at 26 for the middle one and 40
            // for the outer ones.
            d = std::min(d, CircleDist(x, y, cx, cx == 64 ? 22 : 36, 9));
        }
        Rgba c = WithAlpha(dark, Coverage(d));
        // Adding 4 to the distance shrinks the shape by 4 pixels, leaving the dark layer visible
        // as a rim.
        c = Over(c, WithAlpha(gold, Coverage(d + 4)));
        c = Over(c, WithAlpha(Rgba{0.9f, 0.2f, 0.25f, 1}, Coverage(CircleDist(x, y, 64, 98, 7))));
        return c;
    }));
    art.push_back(Draw("UI/Coin", 96, 96, 0, [](float x, float y) {
        Rgba c = WithAlpha(Rgba{0.8f, 0.5f, 0.05f, 1}, Coverage(CircleDist(x, y, 48, 48, 46)));
        // The face has radius 40 on a disc of 46, leaving a 6 pixel rim; the ring on it runs from
        // 25 to 31.
        c = Over(c, WithAlpha(Rgba{1.0f, 0.8f, 0.2f, 1}, Coverage(CircleDist(x, y, 48, 48, 40))));
        c = Over(c,
                 WithAlpha(Rgba{0.85f, 0.6f, 0.1f, 1}, Coverage(std::abs(CircleDist(x, y, 48, 48, 28)) - 3)));
        return c;
    }));
    art.push_back(Draw("UI/Ladder", 96, 96, 0, [](float x, float y) {
        float d = std::min(Capsule(x, y, 28, 8, 28, 88, 6), Capsule(x, y, 68, 8, 68, 88, 6));
        for (float ry : {22.0f, 42.0f, 62.0f, 80.0f}) {
            d = std::min(d, Capsule(x, y, 28, ry, 68, ry, 4.5f));
        }
        return White(Coverage(d));
    }));
    // Direction arrows: a chevron pointing up, and its turns.
    auto arrow = [](float x, float y) {
        // The tip is at (48, 30), above the two lower ends at y = 62. The turns below only remap
        // the coordinates passed in.
        return std::min(Capsule(x, y, 22, 62, 48, 30, 9), Capsule(x, y, 48, 30, 74, 62, 9));
    };
    art.push_back(
        Draw("UI/ArrowUp", 96, 96, 0, [arrow](float x, float y) { return White(Coverage(arrow(x, y))); }));
    art.push_back(Draw("UI/ArrowDown", 96, 96, 0,
                       [arrow](float x, float y) { return White(Coverage(arrow(x, 96 - y))); }));
    // Swapping x and y moves the tip to (30, 48), pointing left.
    art.push_back(
        Draw("UI/ArrowLeft", 96, 96, 0, [arrow](float x, float y) { return White(Coverage(arrow(y, x))); }));
    // The tip is where y = 48 and 96 - x = 30, so at (66, 48), pointing right.
    art.push_back(Draw("UI/ArrowRight", 96, 96, 0,
                       [arrow](float x, float y) { return White(Coverage(arrow(y, 96 - x))); }));
    // The hint's hand: a raised index finger over a fist, white with a dark rim.
    art.push_back(Draw("UI/Finger", 128, 160, 0, [](float x, float y) {
        float d = Capsule(x, y, 58, 22, 58, 90, 14);
        d = std::min(d, RoundBox(x, y, 70, 112, 36, 34, 18));
        d = std::min(d, Capsule(x, y, 34, 100, 46, 120, 11));
        Rgba c = WithAlpha(Rgba{0.15f, 0.15f, 0.2f, 1}, Coverage(d));
        return Over(c, WithAlpha(Rgba{1, 0.93f, 0.85f, 1}, Coverage(d + 4)));
    }));
    art.push_back(Draw("UI/Trail", 64, 32, 0, [](float x, float y) {
        const float across = 1 - std::abs(y - 16) / 16;
        // The factor 1.5 keeps the middle third of the height at full strength before it fades to
        // the edges; x / 64 fades the strip in from left to right.
        return White(std::clamp(across * 1.5f, 0.0f, 1.0f) * (x / 64));
    }));
    art.push_back(Draw("UI/Gear", 96, 96, 0, [](float x, float y) {
        const float a = std::atan2(y - 48, x - 48);
        // cos(8a) is positive in eight sectors of the turn, which gives eight teeth of radius 42
        // with gaps at 36.
        const float teeth = 36 + 6 * (std::cos(a * 8) > 0 ? 1.0f : 0.0f);
        // The larger of the two distances keeps what is inside the gear and outside the hole of
        // radius 14.
        const float d = std::max(std::hypot(x - 48, y - 48) - teeth, -(std::hypot(x - 48, y - 48) - 14));
        return White(Coverage(d));
    }));
    return art;
}
