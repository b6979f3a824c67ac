/*
 * Builds the four stock shapes (box, cylinder, disc, capsule) as triangle lists and computes the
 * data derived from a mesh's vertices and normals. The Make functions fill a local mesh through
 * AddCap, AddWall, or AddVertex and AddTriangle directly, then pass it to Finish, which computes
 * the bounds and freezes the result as a shared const mesh. The static accessors build their shape
 * on the first call and hand out that same instance afterwards. Helpers only append, so one mesh
 * can be put together from several pieces.
 */
#include "platform/render/Mesh.h"

#include <cmath>

namespace {

constexpr int kSides = 24;
constexpr float kTwoPi = 6.28318531f;

void AddTriangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.Triangles.insert(mesh.Triangles.end(), {a, b, c});
}

// Pushes to both arrays at once, so Normals[i] belongs to Vertices[i]; RecalculateBounds finds a
// shared normal only when the two sizes match.
std::uint32_t AddVertex(Mesh& mesh, const Vector3& position, const Vector3& normal) {
    mesh.Vertices.push_back(position);
    mesh.Normals.push_back(normal);
    return static_cast<std::uint32_t>(mesh.Vertices.size() - 1);
}

// A flat ring of sides around a centre at height y, facing up (normalY 1) or down (-1).
void AddCap(Mesh& mesh, float y, float radius, float normalY, int sides = kSides) {
    const Vector3 normal(0.0f, normalY, 0.0f);
    const std::uint32_t centre = AddVertex(mesh, {0.0f, y, 0.0f}, normal);
    // Indices are offset by what the mesh already holds. In the cylinder the wall takes vertices 0
    // to 47, so the top cap's centre is 48 and its ring starts at 49.
    const std::uint32_t first = static_cast<std::uint32_t>(mesh.Vertices.size());
    for (int i = 0; i < sides; ++i) {
        const float angle = kTwoPi * static_cast<float>(i) / sides;
        AddVertex(mesh, {radius * std::sin(angle), y, radius * std::cos(angle)}, normal);
    }
    for (int i = 0; i < sides; ++i) {
        const std::uint32_t a = first + static_cast<std::uint32_t>(i);
        // The modulo closes the ring: with 24 sides, side 23 joins vertex 23 back to vertex 0.
        const std::uint32_t b = first + static_cast<std::uint32_t>((i + 1) % sides);
        // The ring runs from +z towards +x, so centre, a, b winds upward; a cap facing down needs
        // the last two swapped or it would be culled from below.
        if (normalY > 0) {
            AddTriangle(mesh, centre, a, b);
        } else {
            AddTriangle(mesh, centre, b, a);
        }
    }
}

// The side wall between heights y0 and y1 with radii r0 and r1 (equal for a cylinder).
void AddWall(Mesh& mesh, float y0, float r0, float y1, float r1, int sides = kSides) {
    // Each side adds a pair of vertices, the y0 one at an even offset and the y1 one right after
    // it, hence the 2 * i and a + 1 below. The winding points outward only if y0 is less than y1,
    // so callers pass the lower edge first.
    const std::uint32_t first = static_cast<std::uint32_t>(mesh.Vertices.size());
    for (int i = 0; i < sides; ++i) {
        const float angle = kTwoPi * static_cast<float>(i) / sides;
        const Vector3 out(std::sin(angle), 0.0f, std::cos(angle));
        AddVertex(mesh, {r0 * out.x, y0, r0 * out.z}, out);
        AddVertex(mesh, {r1 * out.x, y1, r1 * out.z}, out);
    }
    for (int i = 0; i < sides; ++i) {
        const std::uint32_t a = first + static_cast<std::uint32_t>(2 * i);
        const std::uint32_t b = first + static_cast<std::uint32_t>(2 * ((i + 1) % sides));
        AddTriangle(mesh, a, b, a + 1);
        AddTriangle(mesh, b, b + 1, a + 1);
    }
}

// Takes over the caller's mesh by moving from it. The bounds must be computed first, because the
// result is const.
std::shared_ptr<const Mesh> Finish(Mesh& mesh) {
    mesh.RecalculateBounds();
    return std::make_shared<const Mesh>(std::move(mesh));
}

std::shared_ptr<const Mesh> MakeBox() {
    Mesh mesh;
    mesh.Name = "Box";
    const Vector3 normals[6] = {Vector3::Right(), Vector3::Left(),    Vector3::Up(),
                                Vector3::Down(),  Vector3::Forward(), Vector3::Back()};
    for (const Vector3& n : normals) {
        // Two axes across the face, chosen so that u x v points along n.
        const Vector3 u = std::fabs(n.y) > 0.5f ? Vector3(1.0f, 0.0f, 0.0f) : Vector3(0.0f, 1.0f, 0.0f);
        // For n = (0, 1, 0), u is (1, 0, 0) and v is (0, 0, -1), and u x v gives n again. The
        // corner order a, b, d, e therefore winds outward on each face.
        const Vector3 v = Vector3::Cross(n, u);
        const Vector3 c = n * 0.5f;
        const std::uint32_t a = AddVertex(mesh, c - u * 0.5f - v * 0.5f, n);
        const std::uint32_t b = AddVertex(mesh, c + u * 0.5f - v * 0.5f, n);
        const std::uint32_t d = AddVertex(mesh, c + u * 0.5f + v * 0.5f, n);
        const std::uint32_t e = AddVertex(mesh, c - u * 0.5f + v * 0.5f, n);
        AddTriangle(mesh, a, b, d);
        AddTriangle(mesh, a, d, e);
    }
    return Finish(mesh);
}

std::shared_ptr<const Mesh> MakeCylinder() {
    Mesh mesh;
    mesh.Name = "Cylinder";
    // Wall and caps keep separate rim vertices, because the same position needs a sideways normal
    // on one and a vertical normal on the other.
    AddWall(mesh, -0.5f, 0.5f, 0.5f, 0.5f);
    AddCap(mesh, 0.5f, 0.5f, 1.0f);
    AddCap(mesh, -0.5f, 0.5f, -1.0f);
    return Finish(mesh);
}

std::shared_ptr<const Mesh> MakeDisc() {
    Mesh mesh;
    mesh.Name = "Disc";
    AddCap(mesh, 0.0f, 0.5f, 1.0f);
    return Finish(mesh);
}

// sides around and rings in each hemisphere.
std::shared_ptr<const Mesh> MakeCapsule(int sides, int rings, std::shared_ptr<const Mesh> lod,
                                        float lodPixels) {
    Mesh mesh;
    mesh.Name = "Capsule";
    constexpr float radius = 0.25f;
    constexpr float half = 0.5f - radius;
    // Hemispheres as stacked bands from the pole to the equator, then the straight wall.
    for (int end = 0; end < 2; ++end) {
        const float sign = end == 0 ? 1.0f : -1.0f;
        for (int ring = 0; ring < rings; ++ring) {
            // The angle is measured from the pole: with 4 rings the first band spans 0 to 22.5
            // degrees. At angle 0 the radius is zero, so that edge collapses to a point and one
            // triangle of each pair there has no area.
            const float a0 = (kTwoPi / 4.0f) * static_cast<float>(ring) / rings;
            const float a1 = (kTwoPi / 4.0f) * static_cast<float>(ring + 1) / rings;
            const float y0 = sign * (half + radius * std::cos(a0));
            const float y1 = sign * (half + radius * std::cos(a1));
            // In the upper half y1 lies below y0, in the lower half above it; swapping the ends
            // keeps AddWall's lower edge first.
            if (sign > 0) {
                AddWall(mesh, y1, radius * std::sin(a1), y0, radius * std::sin(a0), sides);
            } else {
                AddWall(mesh, y0, radius * std::sin(a0), y1, radius * std::sin(a1), sides);
            }
        }
    }
    AddWall(mesh, -half, radius, half, radius, sides);
    mesh.Lod = std::move(lod);
    mesh.LodBelowPixels = lodPixels;
    return Finish(mesh);
}

}  // namespace

void Mesh::RecalculateBounds() {
    _sharedNormal = Vector3::Zero();
    if (!Normals.empty() && Normals.size() == Vertices.size()) {
        _sharedNormal = Normals.front();
        for (const Vector3& n : Normals) {
            // The tolerance is on the squared length, so normals may differ from the first by up
            // to 1e-4. The disc keeps (0, 1, 0), while the box ends up with zero.
            if ((n - Normals.front()).SqrMagnitude() > 1e-8f) {
                _sharedNormal = Vector3::Zero();
                break;
            }
        }
    }
    if (Vertices.empty()) {
        _bounds = Bounds();
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    Vector3 min = Vertices.front();
    Vector3 max = Vertices.front();
    for (const Vector3& v : Vertices) {
        min = Vector3::Min(min, v);
        max = Vector3::Max(max, v);
    }
    _bounds.SetMinMax(min, max);
}

std::shared_ptr<const Mesh> Mesh::Box() {
    static const std::shared_ptr<const Mesh> mesh = MakeBox();
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::Cylinder() {
    static const std::shared_ptr<const Mesh> mesh = MakeCylinder();
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::Disc() {
    static const std::shared_ptr<const Mesh> mesh = MakeDisc();
    return mesh;
}

// The innermost call is built first and ends the chain with a null Lod. The 24-sided mesh gives
// way to 12 sides below 20 pixels, to 6 below 5 and to 4 below 2.5. For example, 12 sides at 20
// pixels stray by 20 * (1 - cos(15 degrees)), about 0.68 pixels.
std::shared_ptr<const Mesh> Mesh::Capsule() {
    // A polygon of n sides strays from its circle by 1 - cos(pi / n) of the radius, and a quarter
    // circle in k rings by 1 - cos(pi / 4k): each stand-in stays within about three quarters of a
    // pixel of the round shape below its size (the radius in pixels).
    static const std::shared_ptr<const Mesh> mesh = MakeCapsule(
        kSides, 4, MakeCapsule(12, 3, MakeCapsule(6, 2, MakeCapsule(4, 1, nullptr, 0), 2.5f), 5.0f), 20.0f);
    return mesh;
}

// The match is exact and case-sensitive, so "box" gives nullptr. Only the shape asked for gets
// built.
std::shared_ptr<const Mesh> Mesh::Builtin(std::string_view name) {
    if (name == "Box") {
        return Box();
    }
    if (name == "Cylinder") {
        return Cylinder();
    }
    if (name == "Disc") {
        return Disc();
    }
    if (name == "Capsule") {
        return Capsule();
    }
    return nullptr;
}
