/*
 * Clamps each raw frame step, scales it, and accumulates both versions into the shared static
 * clock.
 */
#include "platform/core/Time.h"

void Time::BeginFrame(float unscaledDeltaTime) {
    if (unscaledDeltaTime < 0) {
        unscaledDeltaTime = 0;
    }
    if (unscaledDeltaTime > MaximumDeltaTime) {
        unscaledDeltaTime = MaximumDeltaTime;
    }
    _unscaledDeltaTime = unscaledDeltaTime;
    // Scaled after the clamp: a 2 s stall at scale 0.5 adds about 0.167 s.
    _deltaTime = unscaledDeltaTime * _timeScale;
    _unscaledTime += unscaledDeltaTime;
    _time += _deltaTime;
    ++_frameCount;
}

void Time::BeginFixedStep() {
    _inFixedStep = true;
}
void Time::EndFixedStep() {
    _inFixedStep = false;
}

// Must match the header's initializers, field by field.
void Time::Reset() {
    _deltaTime = 0;
    _unscaledDeltaTime = 0;
    _fixedDeltaTime = 0.02f;
    _time = 0;
    _unscaledTime = 0;
    _levelLoadTime = 0;
    _frameCount = 0;
    _timeScale = 1;
    _targetFrameRate = -1;
    _maximumStepTime = 0;
    _inFixedStep = false;
}
