/*
 * Evaluates a curve through timed keys with cubic Hermite pieces, and builds a few common shapes
 * by choosing the keys' tangents. The constructor sorts the keys, which the binary search in
 * Evaluate relies on. Outside the keys' range the nearest end value holds, and an empty curve
 * gives 0.
 */
#include "platform/core/AnimationCurve.h"

#include <algorithm>

AnimationCurve::AnimationCurve(std::vector<Key> keys) : _keys(std::move(keys)) {
    // Stable, so keys with equal times keep their given order and form a step: the value jumps to
    // the last of them.
    std::stable_sort(_keys.begin(), _keys.end(), [](const Key& a, const Key& b) { return a.Time < b.Time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Tangents equal to the slope turn the cubic into a straight line. Equal times would divide by
    // zero, so they get a flat slope.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Pulse(float t0, float v0, float t1, float peak) {
    return AnimationCurve({{t0, v0, 0, 0}, {(t0 + t1) * 0.5f, peak, 0, 0}, {t1, v0, 0, 0}});
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) {
        return 0;
    }
    if (time <= _keys.front().Time) {
        return _keys.front().Value;
    }
    if (time >= _keys.back().Time) {
        return _keys.back().Value;
    }
    // The checks above leave time strictly between the first and last key, so next is neither
    // begin nor end and next - 1 is valid.
    auto next =
        std::upper_bound(_keys.begin(), _keys.end(), time, [](float t, const Key& k) { return t < k.Time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    const float dt = b.Time - a.Time;
    if (dt <= 0) {
        return b.Value;
    }
    const float t = (time - a.Time) / dt;
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float h00 = 2 * t3 - 3 * t2 + 1;
    const float h10 = t3 - 2 * t2 + t;
    const float h01 = -2 * t3 + 3 * t2;
    const float h11 = t3 - t2;
    // Tangents are in value per unit of time, so dt scales them to the 0..1 piece. EaseInOut(0, 0,
    // 1, 10) at 0.25 has h01 = 0.15625 and gives 1.5625.
    return h00 * a.Value + h10 * dt * a.OutTangent + h01 * b.Value + h11 * dt * b.InTangent;
}
