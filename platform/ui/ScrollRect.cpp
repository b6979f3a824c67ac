/*
 * Scrolls a content rectangle behind a viewport, by dragging, by inertia or by a normalised
 * position. Drags and the glide in LateUpdate both go through MoveContent, which clamps the
 * content and reports the change. OnDrag also feeds the velocity that LateUpdate uses up after the
 * release, while the dragging flag keeps the two from moving the content at once.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"

RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = Viewport.Get()) {
        return v;
    }
    return GetObject().GetComponent<RectTransform>();
}

float ScrollRect::Normalized(int axis) const {
    RectTransform* content = Content.Get();
    RectTransform* view = ViewRect();
    if (!content || !view) {
        return 0;
    }
    const Rect c = content->ScreenRect();
    const Rect v = view->ScreenRect();
    const float range = axis == 0 ? c.width - v.width : c.height - v.height;
    // Content no larger than the viewport has nothing to scroll, and returning here also avoids
    // dividing by zero.
    if (range <= 0) {
        return 0;
    }
    // Measured between the lower-left edges: a view at 100, 200 wide, over content at -100, 600
    // wide, gives 200 / 400 = 0.5.
    const float offset = axis == 0 ? v.x - c.x : v.y - c.y;
    return offset / range;
}

void ScrollRect::SetNormalized(int axis, float value) {
    RectTransform* content = Content.Get();
    RectTransform* view = ViewRect();
    if (!content || !view) {
        return;
    }
    const Rect c = content->ScreenRect();
    const Rect v = view->ScreenRect();
    const float range = axis == 0 ? c.width - v.width : c.height - v.height;
    // The inverse of Normalized: for the same view and content sizes, 0.5 asks for a content edge
    // at 100 - 0.5 * 400 = -100.
    const float wantedMin = (axis == 0 ? v.x : v.y) - value * std::max(range, 0.0f);
    const float deltaPixels = wantedMin - (axis == 0 ? c.x : c.y);
    const Vector2 scale = content->ScreenScale();
    const float k = axis == 0 ? scale.x : scale.y;
    if (k == 0) {
        return;
    }
    Vector2 position = content->AnchoredPosition;
    (axis == 0 ? position.x : position.y) += deltaPixels / k;
    if (position != content->AnchoredPosition) {
        content->AnchoredPosition = position;
        OnValueChanged.Invoke(content->AnchoredPosition);
    }
}

float ScrollRect::VerticalNormalizedPosition() const {
    return Normalized(1);
}
void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetNormalized(1, value);
}
float ScrollRect::HorizontalNormalizedPosition() const {
    return Normalized(0);
}
void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalized(0, value);
}

void ScrollRect::MoveContent(Vector2 delta) {
    RectTransform* content = Content.Get();
    RectTransform* view = ViewRect();
    if (!content || !view) {
        return;
    }
    if (!Horizontal) {
        delta.x = 0;
    }
    if (!Vertical) {
        delta.y = 0;
    }
    const Vector2 before = content->AnchoredPosition;
    // The move is applied first because the rectangles read below are computed from
    // AnchoredPosition, so the clamp sees where the content would land.
    content->AnchoredPosition = before + delta;
    // Held inside: the content never uncovers the viewport where it is larger than it.
    const Rect c = content->ScreenRect();
    const Rect v = view->ScreenRect();
    const Vector2 scale = content->ScreenScale();
    Vector2 fix;
    for (int axis = 0; axis < 2; ++axis) {
        const float cMin = axis == 0 ? c.x : c.y;
        const float cSize = axis == 0 ? c.width : c.height;
        const float vMin = axis == 0 ? v.x : v.y;
        const float vSize = axis == 0 ? v.width : v.height;
        float correction = 0;
        // Y points up, so the vertical case lines up the upper edges: content 100 tall at 50 in a
        // view from 0 to 300 is raised by 150, to span 200 to 300.
        if (cSize <= vSize) {
            // Smaller content stays at its top / left edge.
            correction = axis == 0 ? vMin - cMin : (vMin + vSize) - (cMin + cSize);
        } else if (cMin > vMin) {
            correction = vMin - cMin;
        } else if (cMin + cSize < vMin + vSize) {
            correction = (vMin + vSize) - (cMin + cSize);
        }
        const float k = axis == 0 ? scale.x : scale.y;
        (axis == 0 ? fix.x : fix.y) = k != 0 ? correction / k : 0;
    }
    content->AnchoredPosition = content->AnchoredPosition + fix;
    // Reaching an edge ends the glide on that axis only; the other one keeps its speed.
    if (fix.x != 0) {
        _velocity.x = 0;
    }
    if (fix.y != 0) {
        _velocity.y = 0;
    }
    // Compared with the position before the delta, so a push that the clamp fully undoes is not
    // reported.
    if (content->AnchoredPosition != before) {
        OnValueChanged.Invoke(content->AnchoredPosition);
    }
}

void ScrollRect::OnBeginDrag(PointerEventData&) {
    _dragging = true;
    // Grabbing the content stops a glide still running from an earlier drag.
    _velocity = Vector2();
}

void ScrollRect::OnDrag(PointerEventData& data) {
    RectTransform* content = Content.Get();
    // Disabling the component clears the flag, so drag events that still arrive afterwards are
    // ignored until a new drag begins.
    if (!_dragging || !content) {
        return;
    }
    const Vector2 scale = content->ScreenScale();
    const Vector2 delta{scale.x != 0 ? data.Delta.x / scale.x : 0, scale.y != 0 ? data.Delta.y / scale.y : 0};
    MoveContent(delta);
    const float dt = Time::UnscaledDeltaTime();
    // Velocity is in content units per second: moving 10 units in 0.02 s is 500, which blended
    // with an earlier 300 gives 400.
    if (dt > 0) {
        // Smoothed, so the release keeps the drag's recent speed rather than its last jitter.
        _velocity = Vector2::Lerp(_velocity, delta / dt, 0.5f);
    }
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    _dragging = false;
}

void ScrollRect::OnDisable() {
    _dragging = false;
    _velocity = Vector2();
}

void ScrollRect::LateUpdate() {
    if (_dragging || !Inertia) {
        return;
    }
    const float dt = Time::UnscaledDeltaTime();
    // The decay alone only approaches zero, so a speed under one unit per second is cut to a full
    // stop.
    if (_velocity.SqrMagnitude() < 1.0f || dt <= 0) {
        _velocity = Vector2();
        return;
    }
    // Raising the rate to the elapsed time makes the slowdown independent of frame rate: two steps
    // of half a second leave the same fraction as one of a whole second.
    _velocity = _velocity * std::pow(DecelerationRate, dt);
    MoveContent(_velocity * dt);
}
