#pragma once

#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

// A textured quad at its object's position. With Billboard set it always faces the camera;
// otherwise it lies in the object's xy plane. Texture names a Texture in the resource catalogue;
// empty draws a plain quad of Color.
class SpriteRenderer : public Component {
public:
    std::string Texture;
    Color Tint = Color::White();
    // World units at scale 1.
    Vector2 Size{1, 1};
    bool Billboard = true;
    // Larger orders are drawn later (over the others).
    int SortingOrder = 0;
};

// A line of text in the world (name labels), facing the camera, centred on its object's
// position. Height is the height of a capital letter in world units.
class TextMesh : public Component {
public:
    std::string Text;
    Color Tint = Color::White();
    float Height = 0.15f;
    // A dark rim behind the glyphs keeps labels readable over any background.
    bool Outline = true;
    // Drawn up to this many world units nearer the camera along the line of sight, shrunk so that
    // it keeps its size on screen: a label just behind thin geometry then stays whole.
    float PullToCamera = 0;
    // Above 0: never drawn with capitals shorter than this many pixels; a far label grows to it,
    // up to MaxGrowth times its own Height, and beyond that is not drawn at all rather than shrunk
    // to an unreadable speck.
    float MinScreenHeight = 0;
    float MaxGrowth = 4;
};
