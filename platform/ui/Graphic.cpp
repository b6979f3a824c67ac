/*
 * Runs a graphic's colour cross-fade and its rectangular hit test. CrossFadeColor records where a
 * fade starts, ends and how long it lasts, and Update then moves the transition colour along it
 * until the time is used up.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha) {
    Color to = target;
    if (!useAlpha) {
        to.a = _fadeColor.a;
    }
    if (duration <= 0) {
        _fadeColor = _fadeFrom = _fadeTo = to;
        _fadeDuration = _fadeTime = 0;
        return;
    }
    // A fade begun during another starts from the colour reached so far, so the colour does not
    // jump.
    _fadeFrom = _fadeColor;
    _fadeTo = to;
    _fadeDuration = duration;
    _fadeTime = 0;
    _fadeIgnoreTimeScale = ignoreTimeScale;
}

RectTransform* Graphic::GetRect() const {
    return GetComponent<RectTransform>();
}

bool Graphic::HitTest(const Vector2& screen) const {
    const RectTransform* rect = GetRect();
    return rect && rect->ScreenRect().Contains(screen);
}

void Graphic::Update() {
    if (_fadeDuration <= 0) {
        return;
    }
    _fadeTime += _fadeIgnoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    const float t = _fadeTime / _fadeDuration;
    _fadeColor = Color::Lerp(_fadeFrom, _fadeTo, t);
    if (t >= 1) {
        // Zero duration marks the idle state, so later updates return at once.
        _fadeDuration = 0;
    }
}
