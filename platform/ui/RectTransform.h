#pragma once

#include "platform/core/Vector2.h"
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"

class Canvas;

// Places a UI element inside its parent's rectangle (or its canvas's): the anchors are fractions of
// the parent's rectangle, the pivot a fraction of the element's own, AnchoredPosition the pivot's
// offset from the anchor reference point and SizeDelta what the element adds to the anchors' span,
// all in canvas units. The object's local scale (x, y) scales the element and its children about
// the pivot; its local rotation only turns what the element itself draws. An element without a
// canvas above it has no screen position (ScreenRect is empty).
class RectTransform : public Component {
public:
    Vector2 AnchorMin{0.5f, 0.5f};
    Vector2 AnchorMax{0.5f, 0.5f};
    Vector2 Pivot{0.5f, 0.5f};
    Vector2 AnchoredPosition;
    Vector2 SizeDelta{100, 100};

    // Fixed anchors at a point of the parent with a size (the common case).
    void Set(const Vector2& anchor, const Vector2& position, const Vector2& size,
             Vector2 pivot = {0.5f, 0.5f});
    // Anchors stretched over the parent, inset by the margins (left, bottom, right, top).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // The element's rectangle in its own units, relative to its pivot (a point at the pivot is 0, 0).
    Rect LocalRect() const;
    // The element's rectangle on screen, in pixels (with the scales of the element and its parents).
    Rect ScreenRect() const;
    // The pivot on screen, in pixels: the element's "world position" for an overlay UI.
    Vector2 ScreenPosition() const;
    // Moves the element so that its pivot is at the screen point.
    void SetScreenPosition(const Vector2& screen);
    // Screen pixels to a point of LocalRect's space; false without a canvas.
    bool ScreenToLocal(const Vector2& screen, Vector2& local) const;
    // Screen pixels per local unit, along x and y.
    Vector2 ScreenScale() const;

    Canvas* GetCanvas() const;
    RectTransform* ParentRect() const;

    // Maps a point of an element's local space (pivot at 0, 0) to screen pixels: offset + scale * p.
    struct Frame {
        Vector2 Offset;
        Vector2 Scale{1, 1};
        Rect Local;
        bool Valid = false;
        Vector2 ToScreen(const Vector2& p) const { return Offset + Vector2::Scale(Scale, p); }
    };
    Frame ComputeFrame() const;
};
