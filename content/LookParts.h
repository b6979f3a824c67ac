#pragma once

#include <memory>

class Material;
class Mesh;
class MeshRenderer;
class SceneObject;
struct Color;
struct Vector3;

// The two steps every look of the game is built from, shared so the templates paint alike.
namespace LookParts {

// A standard material of one colour.
std::shared_ptr<Material> Paint(const char* name, const Color& color);
// A mesh on a child of parent, so the parent's own scale and colliders stay free of it.
MeshRenderer& AddLook(SceneObject& parent, std::shared_ptr<const Mesh> mesh, const Vector3& position,
                      const Vector3& scale, std::shared_ptr<Material> material);

}  // namespace LookParts
