#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Vector3.h"

// Triangle geometry in the object's local space, in world units at scale 1. The built-in shapes
// are centred on the origin and one unit across: the box 1 x 1 x 1, the cylinder 1 across and 1
// tall along y, the disc 1 across lying in the xz plane, the capsule 1 tall with a radius of 0.25.
class Mesh {
public:
    std::string Name;
    std::vector<Vector3> Vertices;
    std::vector<Vector3> Normals;
    // Three vertex indices per triangle, wound so that Cross(b - a, c - a) points outward.
    std::vector<std::uint32_t> Triangles;
    // A lighter stand-in (which may have its own) drawn instead while the thinnest half-extent of
    // this mesh's bounds, as placed (a limb's radius, a ladder's depth), covers fewer than
    // LodBelowPixels pixels on screen: detail smaller than a pixel costs vertex work and shows
    // nothing. Null: this mesh at every size.
    std::shared_ptr<const Mesh> Lod;
    float LodBelowPixels = 0;
    // Lighter versions for an eye above the top of this mesh's bounds (FromAbove: without the
    // faces turned down, which it cannot see) or below their bottom (FromBelow: without the faces
    // turned up), along the mesh's own y axis. Null: this mesh from anywhere.
    std::shared_ptr<const Mesh> FromAbove;
    std::shared_ptr<const Mesh> FromBelow;
    // Zero, or the step at which copies of the mesh join without a seam (it spans exactly one step
    // along it and has no faces at its two ends): a run of copies can be one copy stretched.
    Vector3 StackStep;

    // The box around the vertices, as of the last RecalculateBounds.
    const Bounds& LocalBounds() const { return _bounds; }
    // The normal every vertex has, as of the last RecalculateBounds; zero when they differ. Such a
    // mesh is invisible from behind the plane of each of its faces (back faces are culled).
    const Vector3& SharedNormal() const { return _sharedNormal; }
    void RecalculateBounds();

    // Shared, immutable built-ins (24 sides around the round ones).
    static std::shared_ptr<const Mesh> Box();
    static std::shared_ptr<const Mesh> Cylinder();
    static std::shared_ptr<const Mesh> Disc();
    static std::shared_ptr<const Mesh> Capsule();
    // "Box", "Cylinder", "Disc" or "Capsule"; nullptr for any other name.
    static std::shared_ptr<const Mesh> Builtin(std::string_view name);

private:
    Bounds _bounds;
    Vector3 _sharedNormal;
};
