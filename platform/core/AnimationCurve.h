#pragma once

#include <vector>

// A curve through keys (time, value) with tangents, evaluated by cubic Hermite segments; before the
// first key and after the last it holds the end values. Designer data for tweens and flashes.
class AnimationCurve {
public:
    struct Key {
        float Time = 0;
        float Value = 0;
        float InTangent = 0;
        float OutTangent = 0;
    };

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Key> keys);

    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Smooth start and end (zero tangents).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // Up from v0 to peak at the middle and back to v0.
    static AnimationCurve Pulse(float t0, float v0, float t1, float peak);

    float Evaluate(float time) const;
    const std::vector<Key>& Keys() const { return _keys; }

private:
    std::vector<Key> _keys;
};
