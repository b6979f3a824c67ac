#include "platform/core/Quaternion.h"

namespace {

Quaternion Scaled(const Quaternion& q, float s) {
    return {q.x * s, q.y * s, q.z * s, q.w * s};
}

Quaternion Added(const Quaternion& a, const Quaternion& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

Quaternion Negated(const Quaternion& q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

// Column-major basis (the images of right, up and forward) to quaternion, branching on the largest
// diagonal term so the square root never sees a small or negative argument.
Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward) {
    const float m00 = right.x, m01 = up.x, m02 = forward.x;
    const float m10 = right.y, m11 = up.y, m12 = forward.y;
    const float m20 = right.z, m21 = up.z, m22 = forward.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        const float s = Mathf::Sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = Mathf::Sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = Mathf::Sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = Mathf::Sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
    // The product AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward), expanded.
    const float hx = x * Mathf::Deg2Rad * 0.5f;
    const float hy = y * Mathf::Deg2Rad * 0.5f;
    const float hz = z * Mathf::Deg2Rad * 0.5f;
    const float sx = Mathf::Sin(hx), cx = Mathf::Cos(hx);
    const float sy = Mathf::Sin(hy), cy = Mathf::Cos(hy);
    const float sz = Mathf::Sin(hz), cz = Mathf::Cos(hz);
    return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
    const Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.0f) {
        return Identity();
    }
    const float half = angle * Mathf::Deg2Rad * 0.5f;
    const float s = Mathf::Sin(half);
    return {n.x * s, n.y * s, n.z * s, Mathf::Cos(half)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) {
        return Identity();
    }
    const Vector3 right = Vector3::Cross(up, f);
    if (right.SqrMagnitude() < 1e-12f) {
        return FromToRotation(Vector3::Forward(), f);
    }
    const Vector3 r = right.Normalized();
    return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 f = from.Normalized();
    const Vector3 t = to.Normalized();
    if (f.SqrMagnitude() == 0.0f || t.SqrMagnitude() == 0.0f) {
        return Identity();
    }
    const float d = Vector3::Dot(f, t);
    if (d < -1.0f + 1e-6f) {
        // Any axis perpendicular to f will do; the one nearest world up keeps the turn level.
        Vector3 axis = Vector3::ProjectOnPlane(Vector3::Up(), f);
        if (axis.SqrMagnitude() < 1e-12f) {
            axis = Vector3::ProjectOnPlane(Vector3::Right(), f);
        }
        axis.Normalize();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    // The quaternion halfway between identity and the full turn (cross, dot), normalized.
    const Vector3 c = Vector3::Cross(f, t);
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float sqr = Dot(q, q);
    if (sqr < 1e-12f) {
        return Identity();
    }
    return {-q.x / sqr, -q.y / sqr, -q.z / sqr, q.w / sqr};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The relative rotation's half angle from atan2, which stays accurate for tiny angles.
    const Quaternion r = Quaternion(-a.x, -a.y, -a.z, a.w) * b;
    const float s = Vector3(r.x, r.y, r.z).Magnitude();
    return 2.0f * Mathf::Atan2(s, Mathf::Abs(r.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const Quaternion from = Normalize(a);
    Quaternion to = Normalize(b);
    float d = Dot(from, to);
    if (d < 0.0f) {
        to = Negated(to);
        d = -d;
    }
    if (d > 0.9995f) {
        // Too close for sin(theta) to divide by; the chord and the arc agree here.
        return LerpUnclamped(from, to, t);
    }
    const float theta = Mathf::Acos(d);
    const float s = Mathf::Sin(theta);
    const float wa = Mathf::Sin((1.0f - t) * theta) / s;
    const float wb = Mathf::Sin(t * theta) / s;
    return Normalize(Added(Scaled(from, wa), Scaled(to, wb)));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const Quaternion to = Dot(a, b) < 0.0f ? Negated(b) : b;
    return Normalize(Added(Scaled(a, 1.0f - t), Scaled(to, t)));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) {
        return to;
    }
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    const float length = Mathf::Sqrt(Dot(q, q));
    if (length < 1e-6f) {
        return Identity();
    }
    return Scaled(q, 1.0f / length);
}

Vector3 Quaternion::EulerAngles() const {
    const Quaternion q = Normalized();
    // Entries of the rotation matrix Ry * Rx * Rz: m12 = -sin x, and the pairs below are cos x times
    // the sine and cosine of y (m02, m22) and of z (m10, m11).
    const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    const float m01 = 2.0f * (q.x * q.y - q.z * q.w);
    const float m02 = 2.0f * (q.x * q.z + q.y * q.w);
    const float m10 = 2.0f * (q.x * q.y + q.z * q.w);
    const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    const float m12 = 2.0f * (q.y * q.z - q.x * q.w);
    const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    const float sinX = -m12;
    const float cosX = Mathf::Sqrt(m10 * m10 + m11 * m11);
    float x = Mathf::Atan2(sinX, cosX);
    float y = 0.0f;
    float z = 0.0f;
    // Below this cos x the (y, z) pairs are mostly rounding noise; the top row then holds y -/+ z.
    if (cosX > 5e-4f) {
        y = Mathf::Atan2(m02, m22);
        z = Mathf::Atan2(m10, m11);
    } else if (sinX > 0.0f) {
        x = Mathf::PI * 0.5f;
        y = Mathf::Atan2(m01, m00);
    } else {
        x = -Mathf::PI * 0.5f;
        y = Mathf::Atan2(-m01, m00);
    }
    x *= Mathf::Rad2Deg;
    y *= Mathf::Rad2Deg;
    z *= Mathf::Rad2Deg;
    return {Mathf::Repeat(x, 360.0f), Mathf::Repeat(y, 360.0f), Mathf::Repeat(z, 360.0f)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    const Quaternion q = Normalized();
    const float s = Vector3(q.x, q.y, q.z).Magnitude();
    if (s < 1e-6f) {
        angle = 0.0f;
        axis = Vector3::Right();
        return;
    }
    angle = Mathf::Repeat(2.0f * Mathf::Atan2(s, q.w) * Mathf::Rad2Deg, 360.0f);
    axis = Vector3(q.x / s, q.y / s, q.z / s);
}
