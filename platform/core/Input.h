#pragma once

#include "platform/core/Vector2.h"

// The primary pointer (the mouse, or the first touch) as the backend saw it at the start of the
// frame, in screen pixels with the origin at the bottom left. The backend (or a test script)
// calls SetPointer once per frame before the frame runs. Main thread only.
class Input {
public:
    static void SetPointer(const Vector2& position, bool pressed) {
        _pressedThisFrame = pressed && !_pressed;
        _releasedThisFrame = !pressed && _pressed;
        _pressed = pressed;
        _position = position;
    }

    static Vector2 PointerPosition() { return _position; }
    static bool PointerHeld() { return _pressed; }
    static bool PointerPressedThisFrame() { return _pressedThisFrame; }
    static bool PointerReleasedThisFrame() { return _releasedThisFrame; }
    // Touches in progress: the primary pointer counts as one while held.
    static int TouchCount() { return _pressed ? 1 : 0; }

    static void Reset() {
        _position = Vector2();
        _pressed = _pressedThisFrame = _releasedThisFrame = false;
    }

private:
    static inline Vector2 _position;
    static inline bool _pressed = false;
    static inline bool _pressedThisFrame = false;
    static inline bool _releasedThisFrame = false;
};
