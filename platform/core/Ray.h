#pragma once

#include "platform/core/Vector3.h"

// A half-line from origin along a unit direction.
struct Ray {
    Vector3 origin;
    Vector3 direction;

    // From the world origin along Forward().
    constexpr Ray() : origin(), direction(Vector3::Forward()) {}
    // direction is normalized here; a ~zero direction becomes Zero.
    Ray(const Vector3& origin, const Vector3& direction)
        : origin(origin), direction(direction.Normalized()) {}

    // The point distance units along the ray.
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};
