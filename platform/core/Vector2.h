#pragma once

#include <iosfwd>

#include "platform/core/Mathf.h"

struct Vector3;

// A 2D vector: x right, y up. Angles are in degrees; positive is counter-clockwise.
// == and != are approximate: equal when the squared length of the difference is below 1e-10.
struct Vector2 {
    float x;
    float y;

    constexpr Vector2() : x(0.0f), y(0.0f) {}
    constexpr Vector2(float x, float y) : x(x), y(y) {}
    // Drops z. Defined in Vector3.h, which this header pulls in below.
    explicit Vector2(const Vector3& v);

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
    static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 Right() { return {1.0f, 0.0f}; }

    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return Mathf::Sqrt(SqrMagnitude()); }
    // Unit vector, or Zero when the magnitude is 1e-5 or less.
    Vector2 Normalized() const {
        const float m = Magnitude();
        return m > 1e-5f ? Vector2(x / m, y / m) : Zero();
    }
    void Normalize() { *this = Normalized(); }

    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2& operator+=(const Vector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(const Vector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) {
        return Vector2(a.x - b.x, a.y - b.y).Magnitude();
    }
    // Unsigned angle in [0, 180]; 0 when either vector is shorter than 1e-5.
    static float Angle(const Vector2& from, const Vector2& to) { return Mathf::Abs(SignedAngle(from, to)); }
    // Signed angle in [-180, 180], positive counter-clockwise: SignedAngle(Right(), Up()) == 90.
    static float SignedAngle(const Vector2& from, const Vector2& to) {
        if (from.SqrMagnitude() < 1e-10f || to.SqrMagnitude() < 1e-10f) {
            return 0.0f;
        }
        // atan2 of cross and dot stays accurate for nearly parallel vectors, where acos does not.
        const float cross = from.x * to.y - from.y * to.x;
        return Mathf::Atan2(cross, Dot(from, to)) * Mathf::Rad2Deg;
    }
    // t is clamped to [0, 1].
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    // Steps from current towards target by at most maxDistanceDelta, never past it.
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
        const Vector2 delta(target.x - current.x, target.y - current.y);
        const float distance = delta.Magnitude();
        if (distance <= maxDistanceDelta || distance == 0.0f) {
            return target;
        }
        const float s = maxDistanceDelta / distance;
        return {current.x + delta.x * s, current.y + delta.y * s};
    }
    // v shortened to maxLength if longer; direction kept.
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
        if (v.SqrMagnitude() <= maxLength * maxLength) {
            return v;
        }
        const Vector2 n = v.Normalized();
        return {n.x * maxLength, n.y * maxLength};
    }
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    // Component-wise product.
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    // v turned 90 degrees counter-clockwise: Perpendicular(Right()) == Up().
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
};

constexpr Vector2 operator+(const Vector2& a, const Vector2& b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector2 operator*(const Vector2& v, float s) {
    return {v.x * s, v.y * s};
}
constexpr Vector2 operator*(float s, const Vector2& v) {
    return {v.x * s, v.y * s};
}
constexpr Vector2 operator/(const Vector2& v, float s) {
    return {v.x / s, v.y / s};
}
constexpr bool operator==(const Vector2& a, const Vector2& b) {
    return (a - b).SqrMagnitude() < 1e-10f;
}
constexpr bool operator!=(const Vector2& a, const Vector2& b) {
    return !(a == b);
}

// Writes "(x, y)" with two decimals.
std::ostream& operator<<(std::ostream& os, const Vector2& v);

#include "platform/core/Vector3.h"
