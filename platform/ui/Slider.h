#pragma once

#include "platform/scene/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

// A value between MinValue and MaxValue shown by a fill (its right or top anchor follows the
// value) and a handle; pressing or dragging on the slider sets the value.
class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, BottomToTop };

    Ref<RectTransform> FillRect;
    Ref<RectTransform> HandleRect;
    Direction SliderDirection = Direction::LeftToRight;
    float MinValue = 0;
    float MaxValue = 1;
    UIEvent<float> OnValueChanged;

    float Value() const { return _value; }
    void SetValue(float value);
    float NormalizedValue() const;

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

private:
    void SetFromPointer(const Vector2& screen);
    void UpdateVisuals();

    float _value = 0;
};
