#pragma once

#include "platform/scene/Ref.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEvent.h"

// Clips what is drawn under its object to the object's rectangle, and keeps the pointer off the
// clipped-away parts.
class RectMask : public Component {};

// A viewport onto a larger Content: dragging moves the content (with inertia after the release),
// held inside the viewport's bounds. Normalised positions: 0 left / bottom, 1 right / top.
// OnValueChanged reports the content's anchored position after every move.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    Ref<RectTransform> Content;
    // The object's own rectangle when not set.
    Ref<RectTransform> Viewport;
    bool Horizontal = true;
    bool Vertical = true;
    bool Inertia = true;
    // Velocity kept after one second.
    float DecelerationRate = 0.135f;
    UIEvent<Vector2> OnValueChanged;

    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    float HorizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    Vector2 Velocity() const { return _velocity; }
    void StopMovement() { _velocity = Vector2(); }
    bool IsDragging() const { return _dragging; }

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    RectTransform* ViewRect() const;
    // Moves the content by a delta in canvas units, clamped; reports a change.
    void MoveContent(Vector2 delta);
    float Normalized(int axis) const;
    void SetNormalized(int axis, float value);

    Vector2 _velocity;
    bool _dragging = false;
};
