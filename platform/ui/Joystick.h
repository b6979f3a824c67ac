#pragma once

#include "platform/core/Vector2.h"
#include "platform/scene/Ref.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

// An on-screen stick: pressing or dragging on its background moves the handle; the input is the
// pointer's offset from the centre divided by the radius (half the background's smaller side),
// zero inside DeadZone, unit length beyond the rim, one axis zeroed with a single-axis option.
// The handle shows input × radius × HandleRange. Release recentres it.
class Joystick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    enum class AxisOptions { Both, Horizontal, Vertical };

    Ref<RectTransform> Handle;
    float HandleRange = 1;
    float DeadZone = 0;
    AxisOptions Axis = AxisOptions::Both;

    Vector2 Direction() const { return input; }
    float Horizontal() const { return input.x; }
    float Vertical() const { return input.y; }

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

    // The stick vector from another source (a gamepad stick), with the same shaping as a drag.
    void SetInput(const Vector2& raw);

protected:
    // Length at most 1.
    Vector2 input;

private:
    void MoveHandle();
    float Radius() const;
};
