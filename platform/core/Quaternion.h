#pragma once

#include <iosfwd>

#include "platform/core/Mathf.h"
#include "platform/core/Vector3.h"

// A rotation as a unit quaternion (x, y, z vector part, w scalar part), Hamilton product.
// Angles are in degrees. World axes are left-handed (x right, y up, z forward), and
// AngleAxis(90, Up()) * Forward() == Right().
// a * b applies b first, then a.
// == and != are approximate and compare rotations: q and -q are equal.
struct Quaternion {
    float x;
    float y;
    float z;
    float w;

    // The identity rotation (0, 0, 0, 1).
    constexpr Quaternion() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // Rotation by z about forward, then x about right, then y about up:
    // Euler(x, y, z) == AngleAxis(y, Up()) * AngleAxis(x, Right()) * AngleAxis(z, Forward()).
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& angles) { return Euler(angles.x, angles.y, angles.z); }
    // Rotation by angle about axis (normalized here); Identity for a ~zero axis.
    static Quaternion AngleAxis(float angle, const Vector3& axis);
    // Maps Forward() to normalize(forward) and turns Up() as close to up as possible.
    // Identity for a ~zero forward; FromToRotation(Forward(), forward) when forward is parallel to up.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());
    // The smallest rotation taking the direction of from onto the direction of to; Identity if either
    // is ~zero. Opposite directions turn half a circle by way of world up where possible.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    // The inverse rotation (conjugate over squared norm); Identity for a ~zero quaternion.
    static Quaternion Inverse(const Quaternion& q);
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle between two rotations, in [0, 180].
    static float Angle(const Quaternion& a, const Quaternion& b);
    // Spherical interpolation along the shortest path; t is clamped to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    // As Slerp, but t outside [0, 1] extrapolates.
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalized linear interpolation along the shortest path; t is clamped to [0, 1].
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from towards to by at most maxDegrees, never past it.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
    // Unit length; Identity for a ~zero quaternion.
    static Quaternion Normalize(const Quaternion& q);

    Quaternion Normalized() const { return Normalize(*this); }
    // The angles that Euler() turns back into this rotation, each in [0, 360). At x == 90 or 270
    // y and z turn about the same axis; z is then reported as 0.
    Vector3 EulerAngles() const;
    // angle in [0, 360) about the unit axis; angle 0 about Right() for the identity.
    void ToAngleAxis(float& angle, Vector3& axis) const;
};

constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v by the unit quaternion q.
constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
    // v + w t + u x t with t = 2 (u x v), u the vector part: q v q* without building the quaternions.
    const Vector3 u(q.x, q.y, q.z);
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}

inline bool operator==(const Quaternion& a, const Quaternion& b) {
    return Mathf::Abs(Quaternion::Dot(a, b)) > 1.0f - 1e-6f;
}
inline bool operator!=(const Quaternion& a, const Quaternion& b) {
    return !(a == b);
}

// Writes "(x, y, z, w)" with two decimals.
std::ostream& operator<<(std::ostream& os, const Quaternion& q);
