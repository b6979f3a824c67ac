/*
 * Gives a renderer its own material on demand and computes the world box of its mesh by
 * transforming the local box's corners.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/scene/SceneObject.h"

Material& MeshRenderer::GetMaterial() {
    if (!_ownsMaterial) {
        SharedMaterial =
            SharedMaterial ? std::make_shared<Material>(*SharedMaterial) : std::make_shared<Material>();
        _ownsMaterial = true;
    }
    return *SharedMaterial;
}

Bounds MeshRenderer::WorldBounds() const {
    const Transform& transform = GetTransform();
    if (!SharedMesh) {
        return Bounds(transform.Position(), Vector3::Zero());
    }
    const Bounds& local = SharedMesh->LocalBounds();
    const Vector3 min = local.Min();
    const Vector3 max = local.Max();
    // Starts at corner 0, the minimum, so the box holds nothing but real corners.
    Bounds world(transform.TransformPoint(min), Vector3::Zero());
    for (int corner = 1; corner < 8; ++corner) {
        // Bits 0, 1 and 2 choose x, y and z: corner 5 is (max.x, min.y, max.z).
        const Vector3 point((corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y,
                            (corner & 4) ? max.z : min.z);
        world.Encapsulate(transform.TransformPoint(point));
    }
    return world;
}
