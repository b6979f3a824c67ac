#pragma once

#include <vector>

#include "platform/core/Vector2.h"
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"

// The root of a UI tree drawn over the screen. Its widgets are laid out in canvas units: the
// reference resolution (1080 x 1920 portrait) scaled to the screen by ScaleFactor. Expand (the
// default) takes the smaller of the width and height ratios, so the whole reference rectangle fits
// in any window shape and the canvas only grows beyond it (wider in landscape, taller on a tall
// phone): a layout that fits the reference fits every window, and widgets anchored to edges move
// out with them. Blend mixes the two ratios logarithmically by MatchWidthOrHeight (0 width,
// 1 height). Screen points are pixels with the origin at the bottom left (Camera::ScreenWidth/Height).
class Canvas : public Component {
public:
    enum class ScaleMode { Expand, Blend };

    Vector2 ReferenceResolution{1080, 1920};
    ScaleMode Mode = ScaleMode::Expand;
    float MatchWidthOrHeight = 0.5f;
    // Larger orders are drawn later and take the pointer first.
    int SortingOrder = 0;
    // The canvas rectangle is the screen less the safe area's insets (platform/core/SafeArea), so
    // widgets anchored to its edges stay clear of a notch; the scale is still the whole screen's.
    bool KeepToSafeArea = false;

    float ScaleFactor() const;
    Vector2 ScreenSize() const;
    // The canvas rectangle in canvas units, (0, 0) at the screen's bottom left; its pivot is the
    // centre.
    Rect CanvasRect() const;
    static Vector2 Pivot() { return {0.5f, 0.5f}; }

    // Enabled canvases on active objects, in the order drawing visits them (by SortingOrder, then by
    // the order they were enabled).
    static std::vector<Canvas*> ActiveCanvases();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
