#pragma once

#include "platform/core/Vector2.h"

// An axis-aligned rectangle: its lower-left corner and its size (y up).
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool Contains(const Vector2& p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    // The common part of a and b; zero-sized when they do not meet.
    static Rect Intersect(const Rect& a, const Rect& b) {
        const float x0 = a.x > b.x ? a.x : b.x;
        const float y0 = a.y > b.y ? a.y : b.y;
        const float x1 = a.x + a.width < b.x + b.width ? a.x + a.width : b.x + b.width;
        const float y1 = a.y + a.height < b.y + b.height ? a.y + a.height : b.y + b.height;
        return {x0, y0, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0};
    }
    constexpr bool operator==(const Rect&) const = default;
};
