#pragma once

#include "platform/core/Vector2.h"

class Collider;

// The primary pointer (touch or mouse button) and the presses it makes on colliders seen through
// Camera::Main(). Process-wide state, main thread only.
//
// The backend (or a test) calls SetPointer (or PressAndRelease) once per frame in the input stage, before the
// frame runs; it also feeds platform/core/Input, where the pointer itself is kept, and notices are delivered
// from inside that call. When the pointer goes down, a ray through the main camera picks the nearest collider
// in the camera's scene (triggers included) and its object gets Down. When it comes up, that object gets
// UpAsButton if the pointer is then over the same collider, and Up in every case. A pressed object destroyed
// before the release gets nothing.
class PointerInput {
public:
    // screenPosition in pixels, origin bottom-left.
    static void SetPointer(Vector2 screenPosition, bool pressed);
    // A press and its release that both arrived within this frame (a quick click): the collider
    // under the pointer gets Down, UpAsButton and Up in that order.
    static void PressAndRelease(Vector2 screenPosition);

    static Vector2 Position();
    static bool IsPressed();
    // The collider the held press went down on; nullptr when none or since destroyed.
    static Collider* PressedCollider();
    // Back to released with nothing pressed, without notices (tests).
    static void Reset();
};
