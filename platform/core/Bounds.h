#pragma once

#include "platform/core/Ray.h"
#include "platform/core/Vector3.h"

// An axis-aligned box: center and half-size extents (extents are expected to be non-negative).
// Every test is inclusive: points on a face are inside, and boxes that touch intersect.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    constexpr Bounds(const Vector3& center, const Vector3& size) : center(center), extents(size * 0.5f) {}

    constexpr Vector3 Size() const { return extents * 2.0f; }
    constexpr void SetSize(const Vector3& size) { extents = size * 0.5f; }
    constexpr Vector3 Min() const { return center - extents; }
    constexpr Vector3 Max() const { return center + extents; }
    constexpr void SetMinMax(const Vector3& min, const Vector3& max) {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }

    bool Contains(const Vector3& point) const;
    // Grows the box just enough to hold point (or box).
    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& box);
    // Adds amount to the size along every axis (half of it on each side).
    constexpr void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
    constexpr void Expand(const Vector3& amount) { extents += amount * 0.5f; }
    bool Intersects(const Bounds& box) const;
    // Whether the ray meets the box; distance is along the ray to the entry point, 0 when the ray
    // starts inside, and set to 0 on a miss.
    bool IntersectRay(const Ray& ray) const;
    bool IntersectRay(const Ray& ray, float& distance) const;
    // The point of the box nearest to point (point itself when inside).
    Vector3 ClosestPoint(const Vector3& point) const;
    // Squared distance from point to the box; 0 inside.
    float SqrDistance(const Vector3& point) const;
};
