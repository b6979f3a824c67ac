#pragma once

#include <memory>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Color.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

class Mesh;
class Material;

// One mesh drawn at many points of its object's space, as one batch: for geometry that comes in
// thousands (ladder segments) and must not cost a scene object or a draw call each. Every copy has
// the part transform (PartPosition, PartRotation, PartScale) placed at its point. Points are kept
// in chunks of ChunkSize, each with its own bounds, so the renderer culls chunk by chunk.
class InstancedRenderer : public Component {
public:
    static constexpr int ChunkSize = 32;

    std::shared_ptr<const Mesh> SharedMesh;
    std::shared_ptr<Material> SharedMaterial;
    Vector3 PartPosition;
    Quaternion PartRotation = Quaternion::Identity();
    Vector3 PartScale = Vector3::One();
    // When set, chunks whose outward direction (in the object's space) faces away from the camera
    // are skipped: on a convex body they are hidden behind it anyway.
    bool CullBackFacing = false;
    Vector3 Outward = Vector3::Forward();

    // Replaces every point. Set the mesh and part transform first: chunk bounds are made here.
    void SetPoints(std::vector<Vector3> points);
    void AddPoint(const Vector3& point);
    const std::vector<Vector3>& Points() const { return _points; }
    int ChunkCount() const { return static_cast<int>(_chunkBounds.size()); }
    // Bounds of chunk i in the object's space: its points with the part's mesh around each.
    const Bounds& ChunkBounds(int i) const { return _chunkBounds[static_cast<std::size_t>(i)]; }

private:
    void Rechunk(std::size_t fromChunk);
    Bounds PartBoundsAt(const Vector3& point) const;

    std::vector<Vector3> _points;
    std::vector<Bounds> _chunkBounds;
};
