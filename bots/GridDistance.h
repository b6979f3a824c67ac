#pragma once

#include <cmath>

#include "platform/core/Vector2Int.h"

// Straight-line distance between two grid cells, in cells, without the column wrap: the bots
// rank rivals and pick-ups by it.
inline float GridDistance(const Vector2Int& a, const Vector2Int& b) {
    const float dx = static_cast<float>(a.x - b.x);
    const float dy = static_cast<float>(a.y - b.y);
    return std::sqrt(dx * dx + dy * dy);
}
