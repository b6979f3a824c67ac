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

    // The box around the vertices, as of the last RecalculateBounds.
    const Bounds& LocalBounds() const { return _bounds; }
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
};
