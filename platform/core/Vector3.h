#pragma once

#include <iosfwd>

#include "platform/core/Mathf.h"
#include "platform/core/Vector2.h"

// A 3D vector in left-handed world coordinates: x right, y up, z forward. Angles are in degrees.
// Cross is the ordinary formula, so Cross(Up(), Forward()) == Right().
// == and != are approximate: equal when the squared length of the difference is below 1e-10.
// There is deliberately no component-wise operator*: use Scale.
struct Vector3 {
    float x;
    float y;
    float z;

    constexpr Vector3() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}
    constexpr explicit Vector3(const Vector2& v, float z = 0.0f) : x(v.x), y(v.y), z(z) {}

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return Mathf::Sqrt(SqrMagnitude()); }
    // Unit vector, or Zero when the magnitude is 1e-5 or less.
    Vector3 Normalized() const {
        const float m = Magnitude();
        return m > 1e-5f ? Vector3(x / m, y / m, z / m) : Zero();
    }
    void Normalize() { *this = Normalized(); }

    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3& operator+=(const Vector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(const Vector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) {
        return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).Magnitude();
    }
    // Unsigned angle in [0, 180]; 0 when either vector is shorter than 1e-5.
    static float Angle(const Vector3& from, const Vector3& to) {
        if (from.SqrMagnitude() < 1e-10f || to.SqrMagnitude() < 1e-10f) {
            return 0.0f;
        }
        // atan2 of |cross| and dot stays accurate for nearly parallel vectors, where acos does not.
        return Mathf::Atan2(Cross(from, to).Magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
    }
    // Angle(from, to) signed by Dot(axis, Cross(from, to)): SignedAngle(Forward(), Right(), Up()) == 90.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
        return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
    }
    // v projected onto the line along onNormal (any length); Zero when onNormal is ~zero.
    static Vector3 Project(const Vector3& v, const Vector3& onNormal) {
        const float sqr = onNormal.SqrMagnitude();
        if (sqr < 1e-20f) {
            return Zero();
        }
        const float s = Dot(v, onNormal) / sqr;
        return {onNormal.x * s, onNormal.y * s, onNormal.z * s};
    }
    // v with its component along planeNormal (any length) removed.
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
        const Vector3 along = Project(v, planeNormal);
        return {v.x - along.x, v.y - along.y, v.z - along.z};
    }
    // direction mirrored off the plane with unit normal inNormal.
    static constexpr Vector3 Reflect(const Vector3& direction, const Vector3& inNormal) {
        const float s = -2.0f * Dot(inNormal, direction);
        return {direction.x + inNormal.x * s, direction.y + inNormal.y * s, direction.z + inNormal.z * s};
    }
    // Component-wise product.
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    // v shortened to maxLength if longer; direction kept.
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
        if (v.SqrMagnitude() <= maxLength * maxLength) {
            return v;
        }
        const Vector3 n = v.Normalized();
        return {n.x * maxLength, n.y * maxLength, n.z * maxLength};
    }
    // Steps from current towards target by at most maxDistanceDelta, never past it.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
        const Vector3 delta(target.x - current.x, target.y - current.y, target.z - current.z);
        const float distance = delta.Magnitude();
        if (distance <= maxDistanceDelta || distance == 0.0f) {
            return target;
        }
        const float s = maxDistanceDelta / distance;
        return {current.x + delta.x * s, current.y + delta.y * s, current.z + delta.z * s};
    }
    // t is clamped to [0, 1].
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // Turns a towards b through the plane they span while lerping the length; t is clamped to [0, 1].
    // Opposite vectors turn by way of world up where possible.
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
};

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator*(const Vector3& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator*(float s, const Vector3& v) {
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator/(const Vector3& v, float s) {
    return {v.x / s, v.y / s, v.z / s};
}
constexpr bool operator==(const Vector3& a, const Vector3& b) {
    return (a - b).SqrMagnitude() < 1e-10f;
}
constexpr bool operator!=(const Vector3& a, const Vector3& b) {
    return !(a == b);
}

inline Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

inline Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
    t = Mathf::Clamp01(t);
    const float lengthA = a.Magnitude();
    const float lengthB = b.Magnitude();
    if (lengthA <= 1e-5f || lengthB <= 1e-5f) {
        return LerpUnclamped(a, b, t);
    }
    const Vector3 from = a / lengthA;
    const Vector3 to = b / lengthB;
    Vector3 axis = Cross(from, to);
    const float angle = Mathf::Atan2(axis.Magnitude(), Dot(from, to));
    if (axis.SqrMagnitude() < 1e-12f) {
        if (Dot(from, to) > 0.0f) {
            return LerpUnclamped(a, b, t);
        }
        axis = Cross(from, ProjectOnPlane(Up(), from));
        if (axis.SqrMagnitude() < 1e-12f) {
            axis = Cross(Right(), from);
        }
    }
    axis.Normalize();
    // Rodrigues' rotation of from about axis, which is perpendicular to it.
    const float turned = angle * t;
    const Vector3 direction = from * Mathf::Cos(turned) + Cross(axis, from) * Mathf::Sin(turned);
    return direction * (lengthA + (lengthB - lengthA) * t);
}

// Writes "(x, y, z)" with two decimals.
std::ostream& operator<<(std::ostream& os, const Vector3& v);
