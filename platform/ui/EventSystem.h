#pragma once

#include <functional>

#include "platform/core/Vector2.h"

// Whether a screen point lies over a UI element. UI layers (a canvas and its widgets) register a
// hit test; the answer is yes when any of them says so. Main thread only.
class EventSystem {
public:
    using HitTest = std::function<bool(const Vector2& screenPosition)>;

    // Returns a handle for RemoveHitTest.
    static int AddHitTest(HitTest test);
    static void RemoveHitTest(int handle);

    static bool IsPointerOverUI(const Vector2& screenPosition);
    // The primary pointer of this frame (platform/core/Input), while it is held.
    static bool IsPointerOverUI();

    static void Reset();
};
