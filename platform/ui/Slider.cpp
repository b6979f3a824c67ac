/*
 * Holds a value within a range and shows it as anchors on an optional fill and handle. Pointer
 * presses and drags are mapped from screen position to value and, like calls from code, end in
 * SetValue, which clamps, redraws and then notifies on a real change. MinValue may be larger than
 * MaxValue, which reverses the slider.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"

void Slider::SetValue(float value) {
    // std::clamp needs its bounds in order, so a reversed range is sorted first.
    const float lo = std::min(MinValue, MaxValue);
    const float hi = std::max(MinValue, MaxValue);
    const float clamped = std::clamp(value, lo, hi);
    const bool changed = clamped != _value;
    _value = clamped;
    UpdateVisuals();
    if (changed) {
        OnValueChanged.Invoke(_value);
    }
}

float Slider::NormalizedValue() const {
    // Also works for a reversed range: from 10 down to 0, the value 2.5 gives -7.5 / -10 = 0.75.
    // Equal ends give 0 instead of dividing by zero.
    return MaxValue != MinValue ? std::clamp((_value - MinValue) / (MaxValue - MinValue), 0.0f, 1.0f) : 0.0f;
}

void Slider::UpdateVisuals() {
    const float n = NormalizedValue();
    const int axis = SliderDirection == Direction::LeftToRight ? 0 : 1;
    if (RectTransform* fill = FillRect.Get()) {
        (axis == 0 ? fill->AnchorMax.x : fill->AnchorMax.y) = n;
    }
    if (RectTransform* handle = HandleRect.Get()) {
        (axis == 0 ? handle->AnchorMin.x : handle->AnchorMin.y) = n;
        (axis == 0 ? handle->AnchorMax.x : handle->AnchorMax.y) = n;
    }
}

void Slider::OnPointerDown(PointerEventData& data) {
    // The base class records the press and its tint; the value then jumps to the pointer without
    // waiting for a drag.
    Selectable::OnPointerDown(data);
    if (IsInteractable()) {
        SetFromPointer(data.Position);
    }
}

void Slider::OnDrag(PointerEventData& data) {
    if (IsInteractable()) {
        SetFromPointer(data.Position);
    }
}

void Slider::SetFromPointer(const Vector2& screen) {
    const RectTransform* rect = GetObject().GetComponent<RectTransform>();
    if (!rect) {
        return;
    }
    const Rect r = rect->ScreenRect();
    const float span = SliderDirection == Direction::LeftToRight ? r.width : r.height;
    if (span <= 0) {
        return;
    }
    const float along = SliderDirection == Direction::LeftToRight ? screen.x - r.x : screen.y - r.y;
    // Positions beyond the ends stick to them. On a slider starting at x = 200 and 400 wide, a
    // pointer at 300 gives 0.25, which is 2.5 in a range of 0 to 10.
    SetValue(MinValue + (MaxValue - MinValue) * std::clamp(along / span, 0.0f, 1.0f));
}
