#pragma once

#include "platform/core/Vector2.h"
#include "platform/scene/Ref.h"

class SceneObject;

// A pointer as the UI event system routes it: the primary one (PointerId 0: the mouse or the first
// finger) or a further touch (its Input::Touch id). Positions in screen pixels.
struct PointerEventData {
    int PointerId = 0;
    Vector2 Position;
    Vector2 PressPosition;
    Vector2 Delta;
    // The object under the pointer at the press, and the one that took the press (the nearest
    // object with a down or click handler, from the hit up through its parents).
    Ref<SceneObject> RawPointerPress;
    Ref<SceneObject> PointerPress;
    Ref<SceneObject> PointerDrag;
    Ref<SceneObject> PointerEnter;
    bool Dragging = false;
    bool EligibleForClick = false;
};

// Handlers a component implements to hear the pointer; each is called on every component of the
// handling object that implements it. They may create, hide and destroy objects.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
