#pragma once

#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"

class UIMesh;

// Something a UI element draws. Tint is the element's own colour; cross-fades (button transitions)
// animate a second colour multiplied over it, on unscaled time. RaycastTarget elements take the
// pointer. Needs a RectTransform on the same object to be drawn or hit.
class Graphic : public Component {
public:
    Color Tint = Color::White();
    bool RaycastTarget = true;

    // Fades the transition colour to target over duration seconds (0: at once). Without useAlpha
    // the alpha of the transition colour is kept.
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
    Color TransitionColor() const { return _fadeColor; }
    Color DrawColor() const { return Tint * _fadeColor; }

    RectTransform* GetRect() const;
    // Adds this element's quads; frame is its rect transform's frame.
    virtual void Populate(UIMesh& mesh, const RectTransform::Frame& frame) const = 0;
    // The screen point lies on the element (its rectangle by default).
    virtual bool HitTest(const Vector2& screen) const;

protected:
    void Update() override;

private:
    Color _fadeColor = Color::White();
    Color _fadeFrom = Color::White();
    Color _fadeTo = Color::White();
    float _fadeDuration = 0;
    float _fadeTime = 0;
    bool _fadeIgnoreTimeScale = true;
};
