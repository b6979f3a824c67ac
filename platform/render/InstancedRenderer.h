#pragma once

#include <cstddef>
#include <limits>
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
// the part transform (PartPosition, PartRotation, PartScale) placed at its point. Copies are kept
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
    // Zero, or the step in the object's space at which the part joins its neighbour seamlessly
    // (the mesh's StackStep carried by the part transform): points that follow one another by it
    // are drawn as one copy stretched over their run. Set before the points.
    Vector3 RunStep;

    // A drawn copy: the part at Point, stretched Stretch times along RunStep.
    struct Copy {
        Vector3 Point;
        float Stretch = 1;
    };

    // Replaces every point. Set the mesh and part transform first: chunk bounds are made from them.
    void SetPoints(std::vector<Vector3> points);
    void AddPoint(const Vector3& point);
    const std::vector<Vector3>& Points() const { return _points; }
    // One copy per point, or per run of points with RunStep set (each point once).
    const std::vector<Copy>& Copies() const;
    int ChunkCount() const;
    // Bounds of chunk i in the object's space: its copies with the part's mesh around each.
    const Bounds& ChunkBounds(int i) const;

private:
    static constexpr std::size_t kClean = std::numeric_limits<std::size_t>::max();

    void Refresh() const;
    void BuildRuns() const;
    Bounds PartBoundsAt(const Vector3& point) const;
    Bounds CopyBounds(const Copy& copy) const;

    std::vector<Vector3> _points;
    // Derived from the points on first use after a change, from chunk _dirtyFrom on.
    mutable std::vector<Copy> _copies;
    mutable std::vector<Bounds> _chunkBounds;
    mutable std::size_t _dirtyFrom = kClean;
};
