#pragma once

#include "platform/scene/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

// A position 0..1 along a track shown by a handle that covers Size of it; dragging moves it.
class Scrollbar : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, BottomToTop };

    Ref<RectTransform> HandleRect;
    Direction BarDirection = Direction::BottomToTop;
    UIEvent<float> OnValueChanged;

    float Value() const { return _value; }
    void SetValue(float value);
    float Size() const { return _size; }
    void SetSize(float size);

    void OnDrag(PointerEventData& data) override;

private:
    void UpdateVisuals();

    float _value = 0;
    float _size = 0.2f;
};
