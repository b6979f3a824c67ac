#include "content/LevelTemplates.h"

#include <memory>

#include "content/LookParts.h"
#include "level/CylinderScaler.h"
#include "level/Ladder.h"
#include "level/LadderTrigger.h"
#include "level/LevelGenerator.h"
#include "level/SpineFollover.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/scene/Scene.h"

using LookParts::AddLook;
using LookParts::Paint;

namespace {}  // namespace

void RegisterLevelTemplates() {
    static const auto wood = Paint("LadderWood", {0.72f, 0.5f, 0.28f});
    static const auto pickup = Paint("LadderPickup", {1.0f, 0.82f, 0.2f});

    ResourceCatalogue::RegisterTemplate("LadderColumn",
                                        [](SceneObject& root) { root.AddComponent<Ladder>(); });

    // One cell tall, standing just off the wall; a column draws it at each of its segments.
    ResourceCatalogue::RegisterTemplate("LadderSegment", [](SceneObject& root) {
        AddLook(root, Mesh::Box(), {0.0f, 0.25f, 0.0f}, {0.4f, 0.5f, 0.04f}, wood);
    });

    // Small enough that only the character on its column touches it (0.25 out from the wall).
    ResourceCatalogue::RegisterTemplate("LadderPickup", [](SceneObject& root) {
        root.AddComponent<LadderTrigger>();
        auto& trigger = root.AddComponent<SphereCollider>();
        trigger.IsTrigger = true;
        trigger.Radius = 0.15f;
        AddLook(root, Mesh::Box(), {0.0f, 0.0f, 0.0f}, {0.15f, 0.3f, 0.03f}, pickup);
    });

    // The lowest copy snaps to the spine; the ones above close a third of the gap per frame at 30
    // frames per second.
    ResourceCatalogue::RegisterTemplate("SpineLadder", [](SceneObject& root) {
        root.AddComponent<SpineFollover>().moveTime = 10.0f;
        AddLook(root, Mesh::Box(), {0.0f, 0.0f, 0.0f}, {0.25f, 0.1f, 0.03f}, wood);
    });
}

LevelGenerator& BuildLevelObjects(Transform& parent) {
    static const auto stone = Paint("TowerStone", {0.62f, 0.64f, 0.7f});
    static const auto capStone = Paint("TowerCap", {0.85f, 0.3f, 0.25f});
    static const auto gold = Paint("Multiplier", {1.0f, 0.85f, 0.3f});
    Scene& scene = parent.GetObject().GetScene();

    // The body's mesh stands on its foot: at unit scale it spans heights 0 to 1, so the scaled top
    // is the tower's height. Its radius (0.75 of the horizontal scale) keeps the wall just inside
    // the columns, which stand LadderWidth * N / 2pi from the axis.
    SceneObject& body = scene.CreateObject("TowerBody", &parent);
    auto& scaler = body.AddComponent<CylinderScaler>();
    AddLook(body, Mesh::Cylinder(), {0.0f, 0.5f, 0.0f}, {1.5f, 1.0f, 1.5f}, stone);

    SceneObject& cap = scene.CreateObject("TowerCap", &parent);
    AddLook(cap, Mesh::Cylinder(), {0.0f, 0.0f, 0.0f}, {1.5f, 1.0f, 1.5f}, capStone);
    scaler.SetCap(&cap);

    SceneObject& multiplier = scene.CreateObject("MultiplierColumn", &parent);
    AddLook(multiplier, Mesh::Cylinder(), {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, gold);
    scaler.multipler = &multiplier;

    auto& generator = scene.CreateObject("LevelGenerator", &parent).AddComponent<LevelGenerator>();
    generator.Cylinder = &scaler;
    return generator;
}
