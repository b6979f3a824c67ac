/*
 * Keeps a scroll position and a handle size, both clamped to 0..1, and turns them into the
 * handle's anchors along the bar's axis. Dragging converts pointer movement into a change of value
 * and goes through SetValue, so code and pointer share the same clamping and notification.
 */
#include "platform/ui/Scrollbar.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"

void Scrollbar::SetValue(float value) {
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    const bool changed = clamped != _value;
    // Stored and drawn before listeners run, so a listener that reads Value() gets the new
    // position.
    _value = clamped;
    UpdateVisuals();
    if (changed) {
        OnValueChanged.Invoke(_value);
    }
}

void Scrollbar::SetSize(float size) {
    _size = std::clamp(size, 0.0f, 1.0f);
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = HandleRect.Get();
    if (!handle) {
        return;
    }
    // The handle travels only over the part it does not cover: value 0.5 with size 0.2 spans 0.4
    // to 0.6, and value 1 ends exactly at 1.
    const float lo = _value * (1 - _size);
    const int axis = BarDirection == Direction::LeftToRight ? 0 : 1;
    (axis == 0 ? handle->AnchorMin.x : handle->AnchorMin.y) = lo;
    (axis == 0 ? handle->AnchorMax.x : handle->AnchorMax.y) = lo + _size;
}

void Scrollbar::OnDrag(PointerEventData& data) {
    const RectTransform* rect = GetObject().GetComponent<RectTransform>();
    if (!IsInteractable() || !rect) {
        return;
    }
    const Rect r = rect->ScreenRect();
    // Free travel in screen units. On a 500 long track with size 0.2 it is 400, so a drag of 100
    // adds 0.25. A handle that fills the track leaves no travel and the drag is ignored.
    const float span = (BarDirection == Direction::LeftToRight ? r.width : r.height) * (1 - _size);
    if (span <= 0) {
        return;
    }
    const float delta = BarDirection == Direction::LeftToRight ? data.Delta.x : data.Delta.y;
    SetValue(_value + delta / span);
}
