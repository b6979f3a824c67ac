#pragma once

#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

class Texture;

// A sprite (or a plain rectangle of Tint without one). Sliced keeps the sprite's borders; Filled
// shows FillAmount (0..1) of it, from the left or from the bottom.
class UIImage : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical };

    std::shared_ptr<const Sprite> ImageSprite;
    Type ImageType = Type::Simple;
    FillMethod Fill = FillMethod::Horizontal;
    // Sliced borders are drawn at this many canvas units per sprite pixel.
    float PixelsPerUnitMultiplier = 1;

    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    // Resizes the element to the sprite's size in pixels (nothing without a sprite).
    void SetNativeSize();

    void Populate(UIMesh& mesh, const RectTransform::Frame& frame) const override;

private:
    float _fillAmount = 1;
};

// A whole texture (or the UVRect part of it), as the 3D previews' render targets are shown.
class RawImage : public Graphic {
public:
    std::shared_ptr<const Texture> RawTexture;
    Rect UVRect{0, 0, 1, 1};

    void Populate(UIMesh& mesh, const RectTransform::Frame& frame) const override;
};
