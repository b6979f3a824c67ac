#pragma once

#include <memory>
#include <vector>

class Mesh;

// Meshes of the game's own look, built once from primitives and shared. Triangles wind like the
// built-in meshes (counter-clockwise about the outward normal by the right-hand rule).
namespace VisualMeshes {

// One ladder cell, 0.5 tall from its foot at 0: two rails and two rungs, 0.4 across.
std::shared_ptr<const Mesh> LadderSegment();
// The same cell in two meshes: the rails, which stack seamlessly a cell apart (StackStep), so a
// column draws a run of them as one copy, and the rungs, with lighter versions for an eye above or
// below them that leave out the faces it cannot see.
std::vector<std::shared_ptr<const Mesh>> LadderSegmentParts();
// A sphere 1 across.
std::shared_ptr<const Mesh> Sphere();
// A cone 1 across at its base (y = 0) with its tip at y = 1.
std::shared_ptr<const Mesh> Cone();
// A crown: a short band 1 across with five points on top, from y = 0 to 1.
std::shared_ptr<const Mesh> Crown();
// A unit cylinder without its bottom face, for a thin plate against a wall (which hides that
// face): its face looks along +y. Lighter versions with fewer sides stay within a pixel of the
// circle at the sizes they are drawn.
std::shared_ptr<const Mesh> PlateFace();

}  // namespace VisualMeshes
