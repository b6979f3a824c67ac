#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/ui/Rect.h"

class Texture;

// The UI of one frame as triangles in screen pixels (origin bottom left), grouped into batches that
// share a texture and a clip rectangle: the renderer issues one draw call per batch. Texture
// coordinates have v = 0 at the top row of the texture (rows are stored from the top).
struct UIVertex {
    float X, Y;
    float U, V;
    std::uint8_t R, G, B, A;
};

struct UIBatch {
    const Texture* BatchTexture = nullptr;
    bool Clipped = false;
    Rect Clip;
    int FirstIndex = 0;
    int IndexCount = 0;
};

class UIMesh {
public:
    std::vector<UIVertex> Vertices;
    std::vector<std::uint32_t> Indices;
    std::vector<UIBatch> Batches;

    // Corners counter-clockwise from the bottom left; uv likewise (u0, v1 is the bottom left).
    void AddQuad(const Texture* texture, const Vector2 corners[4], const Vector2 uvs[4], const Color& color);
    void AddQuad(const Texture* texture, const Rect& rect, const Rect& uv, const Color& color);
    // Clip rectangle for the quads that follow (none: unclipped).
    void SetClip(bool clipped, const Rect& clip = {});
    void Clear();

private:
    bool _clipped = false;
    Rect _clip;
};
