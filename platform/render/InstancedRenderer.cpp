/*
 * Keeps the instance points in fixed-size runs and a bounding box for each run. Both ways of
 * changing points end in Rechunk, which rebuilds boxes from a given chunk to the last.
 */
#include "platform/render/InstancedRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Mesh.h"

Bounds InstancedRenderer::PartBoundsAt(const Vector3& point) const {
    Bounds local(Vector3::Zero(), Vector3::Zero());
    if (SharedMesh) {
        local = SharedMesh->LocalBounds();
    }
    // A rotated box fits in the sphere around it; cheap and safe for culling.
    const Vector3 e = Vector3::Scale(local.extents, PartScale);
    const float radius = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
    const Vector3 center = point + PartPosition + PartRotation * Vector3::Scale(local.center, PartScale);
    // Bounds takes a full size, hence twice the radius.
    return Bounds(center, Vector3(radius, radius, radius) * 2.0f);
}

void InstancedRenderer::Rechunk(std::size_t fromChunk) {
    // Rounds up so a partly filled last chunk counts: 33 points make 2 chunks.
    const std::size_t chunks = (_points.size() + ChunkSize - 1) / ChunkSize;
    _chunkBounds.resize(chunks);
    for (std::size_t c = fromChunk; c < chunks; ++c) {
        const std::size_t first = c * ChunkSize;
        const std::size_t last = std::min(_points.size(), first + ChunkSize);
        Bounds bounds = PartBoundsAt(_points[first]);
        for (std::size_t i = first + 1; i < last; ++i) {
            bounds.Encapsulate(PartBoundsAt(_points[i]));
        }
        _chunkBounds[c] = bounds;
    }
}

void InstancedRenderer::SetPoints(std::vector<Vector3> points) {
    _points = std::move(points);
    Rechunk(0);
}

void InstancedRenderer::AddPoint(const Vector3& point) {
    _points.push_back(point);
    // Earlier chunks are full and unchanged, so only the last is rebuilt: the 33rd point has index
    // 32 and falls in chunk 1.
    Rechunk((_points.size() - 1) / ChunkSize);
}
