#pragma once

#include <functional>

#include "platform/core/Vector2.h"
#include "platform/ui/PointerEvents.h"

class SceneObject;
class Selectable;

// Routes the pointers (the primary one and each further touch) and the navigation keys to the UI,
// once per frame in the input stage (Input's frame hook, installed when a canvas is enabled), and
// answers whether a screen point lies over the UI.
//
// Each pointer on its own: the press goes to the topmost raycast target under it (drawing order, masks
// honoured) and from there up to the nearest object with a down (or click) handler; a move beyond
// DragThreshold pixels starts a drag on the nearest drag handler; the release goes to the pressed
// object, a click too when it is released over the same object, and ends the drag. A widget
// follows one pointer at a time: a press on an object another pointer holds (as its press or its
// drag) is not routed to it. Only the primary pointer hovers.
// Keys: Tab moves the focus to the next button; Enter / Space / gamepad A presses the focused
// button, or the default one; a key that is a widget's Shortcut presses and releases it as the
// pointer would (down at the key's press, up and click at its release). Main thread only.
class EventSystem {
public:
    using HitTest = std::function<bool(const Vector2& screenPosition)>;

    // Extra hit tests (UI layers drawn elsewhere). Returns a handle for RemoveHitTest.
    static int AddHitTest(HitTest test);
    static void RemoveHitTest(int handle);

    // Over a raycast target of an active canvas, or inside a registered hit test.
    static bool IsPointerOverUI(const Vector2& screenPosition);
    // The primary pointer of this frame (platform/core/Input), while it is held.
    static bool IsPointerOverUI();

    // The topmost raycast target under the point, or nullptr.
    static SceneObject* Raycast(const Vector2& screenPosition);

    static Selectable* Selected();
    static void SetSelected(Selectable* selectable);

    static void Install();
    // One frame of routing from Input (normally called by Input's hook).
    static void ProcessFrame();
    // The primary pointer's routing.
    static const PointerEventData& Pointer();

    static constexpr float DragThreshold = 10;

    static void Reset();
};
