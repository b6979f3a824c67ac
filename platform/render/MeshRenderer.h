#pragma once

#include <memory>

#include "platform/core/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

// Draws a mesh with a material at its object's transform. Drawing belongs to a windowed backend;
// here are the data and the world bounds.
class MeshRenderer : public Component {
public:
    std::shared_ptr<const Mesh> SharedMesh;
    // Shared between renderers until GetMaterial makes this renderer its own copy.
    std::shared_ptr<Material> SharedMaterial;

    // This renderer's own material: a copy of the shared one made on first use (a default material
    // when there is none), so changing it leaves other renderers alone.
    Material& GetMaterial();
    bool HasOwnMaterial() const { return _ownsMaterial; }

    // The axis-aligned world box around the mesh's local bounds under the object's current
    // position, rotation and lossy scale. Without a mesh: a zero-size box at the object's position.
    Bounds WorldBounds() const;

    // Copies of this renderer's per-renderer overrides (empty until set).
    void GetPropertyBlock(MaterialPropertyBlock& block) const { block = _propertyBlock; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) { _propertyBlock = block; }
    const MaterialPropertyBlock& PropertyBlock() const { return _propertyBlock; }

private:
    bool _ownsMaterial = false;
    MaterialPropertyBlock _propertyBlock;
};
