/*
 * Turns pointer positions into a stick vector and places the handle to match. A press is treated
 * as a drag, and both pass through SetInput, which shapes the vector, stores it and moves the
 * handle.
 */
#include "platform/ui/Joystick.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"

float Joystick::Radius() const {
    const RectTransform* rect = GetObject().GetComponent<RectTransform>();
    if (!rect) {
        return 0;
    }
    const Rect r = rect->LocalRect();
    return std::min(r.width, r.height) * 0.5f;
}

void Joystick::OnPointerDown(PointerEventData& data) {
    OnDrag(data);
}

void Joystick::OnDrag(PointerEventData& data) {
    const RectTransform* rect = GetObject().GetComponent<RectTransform>();
    const float radius = Radius();
    Vector2 local;
    // The radius check also guards the division by it below.
    if (!rect || radius <= 0 || !rect->ScreenToLocal(data.Position, local)) {
        return;
    }
    // Offset from the rectangle's centre, which need not be the pivot.
    SetInput((local - rect->LocalRect().Center()) / radius);
}

void Joystick::OnPointerUp(PointerEventData&) {
    input = Vector2();
    MoveHandle();
}

void Joystick::SetInput(const Vector2& raw) {
    Vector2 v = raw;
    // The unused axis is dropped before the length is measured: a horizontal stick given (3, 4)
    // yields (1, 0), while with both axes it yields (0.6, 0.8).
    if (Axis == AxisOptions::Horizontal) {
        v.y = 0;
    } else if (Axis == AxisOptions::Vertical) {
        v.x = 0;
    }
    const float length = v.Magnitude();
    if (length <= DeadZone) {
        v = Vector2();
    } else if (length > 1) {
        v = v / length;
    }
    input = v;
    MoveHandle();
}

void Joystick::MoveHandle() {
    if (RectTransform* handle = Handle.Get()) {
        handle->AnchoredPosition = input * (Radius() * HandleRange);
    }
}
