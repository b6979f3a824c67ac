#pragma once

#include <memory>
#include <string>

#include "platform/core/Vector2.h"
#include "platform/ui/Rect.h"

class Texture;

// A region of a texture drawn by UI images. TextureRect is in texture pixels with y from the top
// row; Border (left, bottom, right, top pixels) marks the edges a sliced image keeps unstretched.
struct Sprite {
    std::string Name;
    std::shared_ptr<const Texture> SpriteTexture;
    Rect TextureRect;
    float BorderLeft = 0, BorderBottom = 0, BorderRight = 0, BorderTop = 0;

    Vector2 NativeSize() const { return TextureRect.Size(); }
    // The region in texture coordinates (v from the top).
    Rect UV() const;
};
