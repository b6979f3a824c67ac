#pragma once

#include <string>

#include "platform/ui/Graphic.h"

// A UTF-8 label drawn with the UI font (UIAtlas). FontSize is the line height in canvas units.
// Lines break at '\n' only; characters the font lacks show as '?'.
class Text : public Graphic {
public:
    enum class Anchor {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    // The player's text size for every label (1 normal, above 1 larger). A larger label grows
    // only as far as its box holds it, so it never spills onto its neighbours.
    static inline float SizeScale = 1;

    std::string Content;
    float FontSize = 60;
    Anchor Alignment = Anchor::MiddleCenter;
    // A shadow a few units down and right, for labels over the 3D scene.
    bool Shadow = false;

    const std::string& GetText() const { return Content; }
    void SetText(std::string text) { Content = std::move(text); }
    // Width of the widest line and height of all lines, in canvas units.
    Vector2 PreferredSize() const;
    // The line height drawn in a box of that size: FontSize, grown by SizeScale within the box, or
    // made smaller when the widest line would not fit the box's width.
    float DrawnFontSize(const Rect& box) const;

    void Populate(UIMesh& mesh, const RectTransform::Frame& frame) const override;
    // Labels take no pointer unless asked: a button's label must not hide the button.
    Text() { RaycastTarget = false; }
};
