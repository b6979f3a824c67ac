/*
 * Makes plain coloured materials and the mesh children that wear them; passing one material to
 * several looks shares it between them.
 */
#include "content/LookParts.h"

#include <utility>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"

namespace LookParts {

std::shared_ptr<Material> Paint(const char* name, const Color& color) {
    auto material = std::make_shared<Material>("Standard", name);
    material->SetMainColor(color);
    return material;
}

MeshRenderer& AddLook(SceneObject& parent, std::shared_ptr<const Mesh> mesh, const Vector3& position,
                      const Vector3& scale, std::shared_ptr<Material> material) {
    // Position and scale are set on the child and count in the parent's space: at height 0.5 under
    // a parent scaled 10 tall, it sits 5 up.
    SceneObject& look = parent.GetScene().CreateObject("Mesh", &parent.GetTransform());
    look.GetTransform().SetLocalPosition(position);
    look.GetTransform().SetLocalScale(scale);
    auto& renderer = look.AddComponent<MeshRenderer>();
    renderer.SharedMesh = std::move(mesh);
    renderer.SharedMaterial = std::move(material);
    return renderer;
}

}  // namespace LookParts
