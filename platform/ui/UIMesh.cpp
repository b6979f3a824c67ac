/*
 * Collects quads as vertices and indices and groups them into batches as they arrive. The Rect
 * overload works out corners and uvs and passes them to the other one, which extends the last
 * batch or opens a new one. SetClip affects only later quads, so it has to come before them.
 */
#include "platform/ui/UIMesh.h"

#include <algorithm>
#include <cmath>

namespace {

std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

void UIMesh::AddQuad(const Texture* texture, const Vector2 corners[4], const Vector2 uvs[4],
                     const Color& color) {
    // A fully transparent quad leaves no vertices and opens no batch.
    if (color.a <= 0) {
        return;
    }
    // Only the last batch is compared, which keeps the drawing order: textures A, B, A give three
    // batches. Clip rectangles matter only when both sides are clipped.
    if (Batches.empty() || Batches.back().BatchTexture != texture || Batches.back().Clipped != _clipped ||
        (_clipped && !(Batches.back().Clip == _clip))) {
        Batches.push_back(UIBatch{texture, _clipped, _clip, static_cast<int>(Indices.size()), 0});
    }
    const auto base = static_cast<std::uint32_t>(Vertices.size());
    for (int i = 0; i < 4; ++i) {
        Vertices.push_back(UIVertex{corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, Byte(color.r),
                                    Byte(color.g), Byte(color.b), Byte(color.a)});
    }
    // Two triangles share the diagonal from corner 0 to corner 2.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        Indices.push_back(base + i);
    }
    Batches.back().IndexCount += 6;
}

void UIMesh::AddQuad(const Texture* texture, const Rect& rect, const Rect& uv, const Color& color) {
    const Vector2 corners[4] = {
        rect.Min(), {rect.x + rect.width, rect.y}, rect.Max(), {rect.x, rect.y + rect.height}};
    // uv.y is the top row (v grows downwards in the texture).
    const Vector2 uvs[4] = {
        {uv.x, uv.y + uv.height}, {uv.x + uv.width, uv.y + uv.height}, {uv.x + uv.width, uv.y}, {uv.x, uv.y}};
    AddQuad(texture, corners, uvs, color);
}

void UIMesh::SetClip(bool clipped, const Rect& clip) {
    _clipped = clipped;
    _clip = clip;
}

void UIMesh::Clear() {
    Vertices.clear();
    Indices.clear();
    Batches.clear();
    _clipped = false;
}
