#pragma once

#include <cmath>
#include <limits>

// Scalar helpers for float gameplay math. Angles are in degrees everywhere except the
// trigonometric wrappers (Sin, Cos, Tan, Asin, Acos, Atan, Atan2), which work in radians.
struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // Machine epsilon of float (about 1.19e-7): the gap between 1 and the next float. Used as the
    // absolute floor of Approximately, so values within ~1e-6 of zero count as zero.
    static constexpr float Epsilon = std::numeric_limits<float>::epsilon();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static constexpr float Clamp(float value, float min, float max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr int Clamp(int value, int min, int max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }
    static float Abs(float value) { return std::fabs(value); }
    static constexpr int Abs(int value) { return value < 0 ? -value : value; }
    // 1 for zero and positives, -1 for negatives.
    static constexpr float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

    // t is clamped to [0, 1].
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a == b ? 0.0f : Clamp01((value - a) / (b - a));
    }
    // Steps from current towards target by at most maxDelta, never past it.
    static float MoveTowards(float current, float target, float maxDelta) {
        if (Abs(target - current) <= maxDelta) {
            return target;
        }
        return current + Sign(target - current) * maxDelta;
    }
    // Hermite ease between from and to; t is clamped to [0, 1].
    static constexpr float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = t * t * (3.0f - 2.0f * t);
        return from + (to - from) * t;
    }

    // t wrapped into [0, length), for length > 0. Negative t wraps from the top: Repeat(-1, 360) == 359.
    static float Repeat(float t, float length) {
        float r = std::fmod(t, length);
        if (r < 0.0f) {
            r += length;
        }
        // A tiny negative remainder plus length can round up to length itself.
        return r >= length ? 0.0f : r;
    }
    // t bounced back and forth over [0, length].
    static float PingPong(float t, float length) { return length - Abs(Repeat(t, 2.0f * length) - length); }

    // Shortest signed difference from current to target, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float delta = Repeat(target - current, 360.0f);
        return delta > 180.0f ? delta - 360.0f : delta;
    }
    // Lerp along the shortest way round; t is clamped to [0, 1]. The result is not wrapped.
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    // MoveTowards along the shortest way round; returns target exactly once within maxDelta.
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        const float delta = DeltaAngle(current, target);
        if (-maxDelta < delta && delta < maxDelta) {
            return target;
        }
        return MoveTowards(current, current + delta, maxDelta);
    }

    // Relative tolerance of 1e-6 with an absolute floor of 8 * Epsilon near zero.
    static bool Approximately(float a, float b) {
        return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }

    // Ties round to even: Round(2.5) == 2, Round(3.5) == 4, Round(-2.5) == -2.
    static float Round(float value) {
        if (Abs(value - std::trunc(value)) == 0.5f) {
            return 2.0f * std::round(value * 0.5f);
        }
        return std::round(value);
    }
    static float Floor(float value) { return std::floor(value); }
    static float Ceil(float value) { return std::ceil(value); }
    // The *ToInt forms require the result to fit in an int.
    static int RoundToInt(float value) { return static_cast<int>(Round(value)); }
    static int FloorToInt(float value) { return static_cast<int>(std::floor(value)); }
    static int CeilToInt(float value) { return static_cast<int>(std::ceil(value)); }

    static float Sqrt(float value) { return std::sqrt(value); }
    static float Pow(float base, float exponent) { return std::pow(base, exponent); }
    static float Sin(float radians) { return std::sin(radians); }
    static float Cos(float radians) { return std::cos(radians); }
    static float Tan(float radians) { return std::tan(radians); }
    // Asin and Acos clamp their input to [-1, 1] so rounding noise never yields NaN.
    static float Asin(float value) { return std::asin(Clamp(value, -1.0f, 1.0f)); }
    static float Acos(float value) { return std::acos(Clamp(value, -1.0f, 1.0f)); }
    static float Atan(float value) { return std::atan(value); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
};
