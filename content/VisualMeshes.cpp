#include "content/VisualMeshes.h"

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"
#include "platform/render/Mesh.h"

namespace {

constexpr int kSides = 12;

std::uint32_t Vertex(Mesh& mesh, const Vector3& p, const Vector3& n) {
    mesh.Vertices.push_back(p);
    mesh.Normals.push_back(n);
    return static_cast<std::uint32_t>(mesh.Vertices.size() - 1);
}

// a, b, c counter-clockwise about their outward normal (right-hand rule), stored as the built-ins
// store theirs.
void Triangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.Triangles.insert(mesh.Triangles.end(), {a, b, c});
}

// A flat-shaded triangle whose outward side is the one its normal points to.
void Facet(Mesh& mesh, const Vector3& a, const Vector3& b, const Vector3& c) {
    Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
    const std::uint32_t i = Vertex(mesh, a, n);
    const std::uint32_t j = Vertex(mesh, b, n);
    const std::uint32_t k = Vertex(mesh, c, n);
    Triangle(mesh, i, j, k);
}

// Faces of a box, by outward axis: +x, -x, +y, -y, +z, -z.
enum Faces : unsigned {
    PlusX = 1,
    MinusX = 2,
    PlusY = 4,
    MinusY = 8,
    PlusZ = 16,
    MinusZ = 32,
    AllFaces = 63
};

void AddBox(Mesh& mesh, const Vector3& center, const Vector3& size, unsigned faces = AllFaces) {
    const Vector3 h = size * 0.5f;
    const Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            const unsigned face = 1u << (axis * 2 + (sign > 0 ? 0 : 1));
            if (!(faces & face)) {
                continue;
            }
            const Vector3 n = axes[axis] * static_cast<float>(sign);
            const Vector3 u = axes[(axis + 1) % 3];
            const Vector3 v = axes[(axis + 2) % 3];
            const Vector3 c = center + Vector3::Scale(n, h);
            const Vector3 du = Vector3::Scale(u, h);
            const Vector3 dv = Vector3::Scale(v, h);
            const Vector3 p0 = c - du - dv, p1 = c + du - dv, p2 = c + du + dv, p3 = c - du + dv;
            // Four shared corners per face: fewer vertices to shade than three per triangle.
            const std::uint32_t i0 = Vertex(mesh, p0, n);
            const std::uint32_t i1 = Vertex(mesh, p1, n);
            const std::uint32_t i2 = Vertex(mesh, p2, n);
            const std::uint32_t i3 = Vertex(mesh, p3, n);
            // u x v = n for the positive side; swap for the negative one.
            if (sign > 0) {
                Triangle(mesh, i0, i1, i2);
                Triangle(mesh, i0, i2, i3);
            } else {
                Triangle(mesh, i0, i2, i1);
                Triangle(mesh, i0, i3, i2);
            }
        }
    }
}

std::shared_ptr<const Mesh> Finish(Mesh&& mesh, std::shared_ptr<const Mesh> lod = nullptr,
                                   float lodPixels = 0) {
    mesh.RecalculateBounds();
    mesh.Lod = std::move(lod);
    mesh.LodBelowPixels = lodPixels;
    return std::make_shared<const Mesh>(std::move(mesh));
}

// A rung (a box of center and size without its ends) seen from above or below as one quad from the
// silhouette edge of its front face to that of its top (above) or bottom (below): the two faces
// such an eye sees cover exactly the pixels between those edges. Each edge keeps its face's normal.
void AddRungSlant(Mesh& mesh, const Vector3& center, const Vector3& size, bool fromAbove) {
    const Vector3 h = size * 0.5f;
    const float rim = fromAbove ? -h.y : h.y;
    const Vector3 backNormal = fromAbove ? Vector3::Up() : Vector3::Down();
    const std::uint32_t frontLeft = Vertex(mesh, center + Vector3(-h.x, rim, h.z), Vector3::Forward());
    const std::uint32_t frontRight = Vertex(mesh, center + Vector3(h.x, rim, h.z), Vector3::Forward());
    const std::uint32_t backRight = Vertex(mesh, center + Vector3(h.x, -rim, -h.z), backNormal);
    const std::uint32_t backLeft = Vertex(mesh, center + Vector3(-h.x, -rim, -h.z), backNormal);
    if (fromAbove) {
        Triangle(mesh, frontLeft, frontRight, backRight);
        Triangle(mesh, frontLeft, backRight, backLeft);
    } else {
        Triangle(mesh, frontLeft, backRight, frontRight);
        Triangle(mesh, frontLeft, backLeft, backRight);
    }
}

// Rails and rungs of a segment, with the faces given for each.
Mesh SegmentWith(unsigned rail, unsigned rung) {
    Mesh m;
    m.Name = "LadderSegment";
    AddBox(m, {-0.18f, 0.25f, 0.02f}, {0.05f, 0.5f, 0.05f}, rail);
    AddBox(m, {0.18f, 0.25f, 0.02f}, {0.05f, 0.5f, 0.05f}, rail);
    AddBox(m, {0.0f, 0.125f, 0.03f}, {0.31f, 0.04f, 0.035f}, rung);
    AddBox(m, {0.0f, 0.375f, 0.03f}, {0.31f, 0.04f, 0.035f}, rung);
    return m;
}

// A ball of sides around and rings from pole to pole.
std::shared_ptr<const Mesh> MakeSphere(int sides, int rings, std::shared_ptr<const Mesh> lod,
                                       float lodPixels) {
    Mesh m;
    m.Name = "Sphere";
    for (int r = 0; r <= rings; ++r) {
        const float phi = Mathf::PI * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= sides; ++s) {
            const float theta = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(sides);
            const Vector3 n(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta));
            Vertex(m, n * 0.5f, n);
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < sides; ++s) {
            const auto a = static_cast<std::uint32_t>(r * (sides + 1) + s);
            const auto b = a + 1;
            const auto c = a + static_cast<std::uint32_t>(sides) + 1;
            const auto d = c + 1;
            Triangle(m, a, c, b);
            Triangle(m, b, c, d);
        }
    }
    return Finish(std::move(m), std::move(lod), lodPixels);
}

// A thin plate's face, a flat ring of sides round the centre facing +y at y = 0.5 as the built-in
// cylinder's top, and its rim down to y = 0.5 - depth, seen only edge-on at the tower's sides.
std::shared_ptr<const Mesh> MakePlateFace(int sides, std::shared_ptr<const Mesh> lod, float lodPixels) {
    Mesh m;
    m.Name = "PlateFace";
    const Vector3 up = Vector3::Up();
    const std::uint32_t centre = Vertex(m, {0.0f, 0.5f, 0.0f}, up);
    for (int i = 0; i < sides; ++i) {
        const float angle = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
        Vertex(m, {0.5f * std::sin(angle), 0.5f, 0.5f * std::cos(angle)}, up);
    }
    for (int i = 0; i < sides; ++i) {
        const auto a = centre + 1 + static_cast<std::uint32_t>(i);
        const auto b = centre + 1 + static_cast<std::uint32_t>((i + 1) % sides);
        Triangle(m, centre, a, b);
    }
    // The rim, as the built-in cylinder's wall (its whole height: the plate is drawn 0.02 thick).
    const std::uint32_t first = static_cast<std::uint32_t>(m.Vertices.size());
    for (int i = 0; i < sides; ++i) {
        const float angle = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
        const Vector3 out(std::sin(angle), 0.0f, std::cos(angle));
        Vertex(m, {0.5f * out.x, -0.5f, 0.5f * out.z}, out);
        Vertex(m, {0.5f * out.x, 0.5f, 0.5f * out.z}, out);
    }
    for (int i = 0; i < sides; ++i) {
        const auto a = first + static_cast<std::uint32_t>(2 * i);
        const auto b = first + static_cast<std::uint32_t>(2 * ((i + 1) % sides));
        Triangle(m, a, b, a + 1);
        Triangle(m, b, b + 1, a + 1);
    }
    return Finish(std::move(m), std::move(lod), lodPixels);
}

}  // namespace

namespace VisualMeshes {

// Thousands stand against the wall: the faces towards it, the rails' ends (cells stack end to end)
// and the rungs' ends (inside the rails) are never seen, so they are left out; an eye above or
// below the segment cannot see the rungs' undersides or tops either.
std::shared_ptr<const Mesh> LadderSegment() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        constexpr unsigned rails = PlusX | MinusX | PlusZ;
        Mesh all = SegmentWith(rails, PlusY | MinusY | PlusZ);
        all.FromAbove = Finish(SegmentWith(rails, PlusY | PlusZ));
        all.FromBelow = Finish(SegmentWith(rails, MinusY | PlusZ));
        return Finish(std::move(all));
    }();
    return mesh;
}

std::vector<std::shared_ptr<const Mesh>> LadderSegmentParts() {
    static const std::vector<std::shared_ptr<const Mesh>> parts = [] {
        Mesh rails;
        rails.Name = "LadderRails";
        AddBox(rails, {-0.18f, 0.25f, 0.02f}, {0.05f, 0.5f, 0.05f}, PlusX | MinusX | PlusZ);
        AddBox(rails, {0.18f, 0.25f, 0.02f}, {0.05f, 0.5f, 0.05f}, PlusX | MinusX | PlusZ);
        rails.StackStep = {0, 0.5f, 0};
        // Even far off, where a rung is under a pixel tall, its top or bottom adds to what the
        // pixels cover: no face is left out for size, only those the eye cannot see.
        const Vector3 rungSize(0.31f, 0.04f, 0.035f);
        const Vector3 rungCenters[2] = {{0.0f, 0.125f, 0.03f}, {0.0f, 0.375f, 0.03f}};
        auto rungs = [&](unsigned faces) {
            Mesh m;
            m.Name = "LadderRungs";
            for (const Vector3& center : rungCenters) {
                AddBox(m, center, rungSize, faces);
            }
            m.RecalculateBounds();
            return m;
        };
        // Where a rung is under a pixel deep its two faces cannot be told apart: one
        // slanted quad per rung covers the same pixels with half the triangles.
        auto slanted = [&](bool fromAbove) {
            Mesh m;
            m.Name = "LadderRungs";
            for (const Vector3& center : rungCenters) {
                AddRungSlant(m, center, rungSize, fromAbove);
            }
            return Finish(std::move(m));
        };
        Mesh all = rungs(PlusY | MinusY | PlusZ);
        all.FromAbove = Finish(rungs(PlusY | PlusZ), slanted(true), 0.5f);
        all.FromBelow = Finish(rungs(MinusY | PlusZ), slanted(false), 0.5f);
        return std::vector<std::shared_ptr<const Mesh>>{Finish(std::move(rails)), Finish(std::move(all))};
    }();
    return parts;
}

std::shared_ptr<const Mesh> Sphere() {
    // As the capsule's stand-ins: each strays from the ball by under a pixel at the radii, in
    // pixels, it is drawn below.
    static const std::shared_ptr<const Mesh> mesh = MakeSphere(
        kSides, 8, MakeSphere(8, 6, MakeSphere(6, 4, MakeSphere(4, 3, nullptr, 0), 2.5f), 5.0f), 10.0f);
    return mesh;
}

std::shared_ptr<const Mesh> Cone() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        Mesh m;
        m.Name = "Cone";
        const Vector3 tip(0, 1, 0);
        for (int s = 0; s < kSides; ++s) {
            const float a0 = 2 * Mathf::PI * static_cast<float>(s) / kSides;
            const float a1 = 2 * Mathf::PI * static_cast<float>(s + 1) / kSides;
            const Vector3 p0(0.5f * std::sin(a0), 0, 0.5f * std::cos(a0));
            const Vector3 p1(0.5f * std::sin(a1), 0, 0.5f * std::cos(a1));
            Facet(m, p0, p1, tip);
            Facet(m, p1, p0, Vector3::Zero());
        }
        return Finish(std::move(m));
    }();
    return mesh;
}

std::shared_ptr<const Mesh> Crown() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        Mesh m;
        m.Name = "Crown";
        constexpr int points = 5;
        constexpr int steps = points * 2;
        for (int s = 0; s < steps; ++s) {
            const float a0 = 2 * Mathf::PI * static_cast<float>(s) / steps;
            const float a1 = 2 * Mathf::PI * static_cast<float>(s + 1) / steps;
            const Vector3 b0(0.5f * std::sin(a0), 0, 0.5f * std::cos(a0));
            const Vector3 b1(0.5f * std::sin(a1), 0, 0.5f * std::cos(a1));
            // The band's top rises to a point at every other step.
            const float h0 = s % 2 == 0 ? 1.0f : 0.45f;
            const float h1 = s % 2 == 0 ? 0.45f : 1.0f;
            const Vector3 t0(b0.x, h0, b0.z);
            const Vector3 t1(b1.x, h1, b1.z);
            // Inside and outside, so the open band reads from every side.
            Facet(m, b1, b0, t0);
            Facet(m, b1, t0, t1);
            Facet(m, b0, b1, t0);
            Facet(m, t0, b1, t1);
        }
        return Finish(std::move(m));
    }();
    return mesh;
}

std::shared_ptr<const Mesh> PlateFace() {
    // A polygon of n sides strays from its circle by r (1 - cos(pi / n)): under 0.8 pixels for 24
    // sides up to a radius of 100 pixels, 12 below 24, 8 below 10 and 6 below 5.
    static const std::shared_ptr<const Mesh> mesh = MakePlateFace(
        24, MakePlateFace(12, MakePlateFace(8, MakePlateFace(6, nullptr, 0), 5.0f), 10.0f), 24.0f);
    return mesh;
}

}  // namespace VisualMeshes
