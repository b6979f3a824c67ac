#pragma once

#include <vector>

#include "platform/core/Vector2.h"
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"

// The root of a UI tree drawn over the screen. Its widgets are laid out in canvas units: the
// reference resolution (1080 x 1920 portrait) scaled to the screen by ScaleFactor, which blends the
// width and the height ratios (logarithmically, by MatchWidthOrHeight: 0 width, 1 height). Screen
// points are pixels with the origin at the bottom left (Camera::ScreenWidth/Height).
class Canvas : public Component {
public:
    Vector2 ReferenceResolution{1080, 1920};
    float MatchWidthOrHeight = 0.5f;
    // Larger orders are drawn later and take the pointer first.
    int SortingOrder = 0;

    float ScaleFactor() const;
    Vector2 ScreenSize() const;
    // The canvas rectangle in canvas units, (0, 0) at the bottom left; its pivot is the centre.
    Rect CanvasRect() const;
    static Vector2 Pivot() { return {0.5f, 0.5f}; }

    // Enabled canvases on active objects, in the order drawing visits them (by SortingOrder, then by
    // the order they were enabled).
    static std::vector<Canvas*> ActiveCanvases();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
