#pragma once

#include "platform/core/AnimationCurve.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

// Scales its object from From to To over Duration seconds, shaped by Curve (0..1 in time, the
// blend in value, so a curve may overshoot); with PingPong it comes back over the same time.
// Play starts over from From; Reset stops and puts the scale back to From.
class ScaleTween : public Component {
public:
    Vector3 From = Vector3::One();
    Vector3 To{1.2f, 1.2f, 1.2f};
    float Duration = 0.25f;
    float Delay = 0;
    bool PingPong = true;
    bool PlayOnEnable = false;
    bool IgnoreTimeScale = true;
    AnimationCurve Curve = AnimationCurve::EaseInOut(0, 0, 1, 1);

    void Play();
    void Reset();
    bool IsPlaying() const { return _playing; }

    // The player asked for less motion: every tween stays at rest (From).
    static inline bool ReduceMotion = false;

protected:
    void OnEnable() override;
    void Update() override;

private:
    bool _playing = false;
    float _time = 0;
};
