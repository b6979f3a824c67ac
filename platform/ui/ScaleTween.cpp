/*
 * Plays a delayed, curve-shaped scale change on its object. Play resets the clock and the scale,
 * and Update advances the clock and writes the scale until the run ends.
 */
#include "platform/ui/ScaleTween.h"

#include "platform/core/Time.h"
#include "platform/scene/Transform.h"

void ScaleTween::Play() {
    _playing = !ReduceMotion;
    _time = 0;
    GetTransform().SetLocalScale(From);
}

void ScaleTween::Reset() {
    _playing = false;
    _time = 0;
    GetTransform().SetLocalScale(From);
}

void ScaleTween::OnEnable() {
    if (PlayOnEnable) {
        Play();
    }
}

void ScaleTween::Update() {
    if (!_playing) {
        return;
    }
    _time += IgnoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    const float active = _time - Delay;
    if (active < 0) {
        return;
    }
    const float length = Duration > 0 ? Duration : 0;
    const float total = PingPong ? 2 * length : length;
    float phase = length > 0 ? active / length : 1;
    // The phase is pinned at the end so a long last frame cannot overshoot. A zero duration ends
    // here on the first update past the delay.
    if (active >= total) {
        _playing = false;
        phase = PingPong ? 0 : 1;
    } else if (PingPong && phase > 1) {
        // On the way back the phase is mirrored: 1.25 becomes 0.75.
        phase = 2 - phase;
    }
    const float k = Curve.Evaluate(phase);
    GetTransform().SetLocalScale(From + (To - From) * k);
}
