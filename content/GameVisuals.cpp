#include "content/GameVisuals.h"

#include <functional>
#include <string>

#include "content/CharacterFigure.h"
#include "content/LadderColumnView.h"
#include "content/LookParts.h"
#include "content/SoundCues.h"
#include "content/VisualMeshes.h"
#include "game/DataConfigAsset.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/scene/Scene.h"

using LookParts::Paint;

namespace {

// Runs extra after the template's own builder.
void Decorate(const std::string& name, std::function<void(SceneObject&)> extra) {
    const TemplateBuilder* found = ResourceCatalogue::FindTemplate(name);
    if (!found) {
        Log::Warning("Visuals: there is no template " + name + " to dress");
        return;
    }
    // The builder is copied because the lambda runs long after this function has returned, when
    // the name leads to the wrapper itself.
    TemplateBuilder original = *found;
    ResourceCatalogue::RegisterTemplate(name, [original, extra](SceneObject& root) {
        // The original goes first, so that extra finds the objects it made, such as the pickup's
        // mesh renderer.
        original(root);
        extra(root);
    });
}

// Gives the template's first mesh renderer another mesh and shape.
void Reshape(SceneObject& root, std::shared_ptr<const Mesh> mesh, const Vector3& position,
             const Quaternion& rotation, const Vector3& scale, std::shared_ptr<Material> material) {
    MeshRenderer* renderer = root.GetComponentInChildren<MeshRenderer>(true);
    // The ladder segment takes this path: its builder here does not run the earlier one, so there
    // is no renderer to reuse yet.
    if (!renderer) {
        SceneObject& look = root.GetScene().CreateObject("Mesh", &root.GetTransform());
        renderer = &look.AddComponent<MeshRenderer>();
    }
    Transform& transform = renderer->GetTransform();
    // Position, rotation and scale are all overwritten, so nothing of the earlier look's pose is
    // left: the pickup's box scale of (0.15, 0.3, 0.03) becomes (0.5, 0.6, 1).
    transform.SetLocalPosition(position);
    transform.SetLocalRotation(rotation);
    transform.SetLocalScale(scale);
    renderer->SharedMesh = std::move(mesh);
    // A null material keeps the one the renderer already has.
    if (material) {
        renderer->SharedMaterial = std::move(material);
    }
}

// Turns its object to face away from the tower's axis (the world's vertical axis), once: pickups
// are placed upright in world space, and their ladder should lie flat on the wall.
class FaceOutward : public Component {
protected:
    void Start() override {
        const Vector3 position = GetTransform().Position();
        // The height is dropped so that the ladder turns about the vertical only and stays
        // upright: a pickup at (3, 5, 4) faces along (3, 0, 4).
        const Vector3 outward(position.x, 0, position.z);
        // On the axis itself there is no outward direction to look along. The limit is a squared
        // length, so it stands for a distance of 0.001.
        if (outward.SqrMagnitude() > 1e-6f) {
            GetTransform().SetRotation(Quaternion::LookRotation(outward));
        }
    }
};

}  // namespace

void RegisterGameVisuals() {
    // The mark lives in the catalogue, so content registered again is dressed again.
    constexpr const char* mark = "GameVisualsRegistered";
    if (ResourceCatalogue::LoadText(mark)) {
        return;
    }
    ResourceCatalogue::RegisterText(mark, "");
    static const auto wood = Paint("LadderWood", VisualColours::LadderWood);
    static const auto gold = Paint("PickupGold", VisualColours::PickupGold);
    static const auto plate = Paint("PickupPlate", VisualColours::PickupPlate);

    ResourceCatalogue::RegisterTemplate("LadderSegment", [](SceneObject& root) {
        for (const auto& mesh : VisualMeshes::LadderSegmentParts()) {
            SceneObject& part = root.GetScene().CreateObject(mesh->Name, &root.GetTransform());
            auto& renderer = part.AddComponent<MeshRenderer>();
            renderer.SharedMesh = mesh;
            renderer.SharedMaterial = wood;
        }
    });
    Decorate("LadderColumn", [](SceneObject& root) { root.AddComponent<LadderColumnView>(); });
    // A small golden ladder hanging on the wall, on a round white plate: told from the climbing
    // ladders by its shape and brightness as well as its hue.
    Decorate("LadderPickup", [](SceneObject& root) {
        Reshape(root, VisualMeshes::LadderSegment(), {0, -0.15f, 0}, Quaternion::Identity(),
                {0.5f, 0.6f, 1.0f}, gold);
        if (MeshRenderer* look = root.GetComponentInChildren<MeshRenderer>(true)) {
            look->GetObject().AddComponent<FaceOutward>();
            // A flat plate behind the rungs; under the look's scale of 0.5 x 0.6 it is round,
            // 0.3 across.
            SceneObject& disc = root.GetScene().CreateObject("Plate", &look->GetTransform());
            disc.GetTransform().SetLocalPosition({0, 0.25f, -0.03f});
            disc.GetTransform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
            disc.GetTransform().SetLocalScale({0.6f, 0.02f, 0.5f});
            auto& renderer = disc.AddComponent<MeshRenderer>();
            renderer.SharedMesh = VisualMeshes::PlateFace();
            renderer.SharedMaterial = plate;
        }
    });
    // Carried ladders lie across the back, one above the other.
    Decorate("SpineLadder", [](SceneObject& root) {
        Reshape(root, VisualMeshes::LadderSegment(), {0.15f, 0, 0}, Quaternion::Euler(0, 0, 90),
                {0.28f, 0.6f, 1.0f}, wood);
    });
    Decorate("Player", [](SceneObject& root) { CharacterFigure::Build(root, true); });
    Decorate("Bot", [](SceneObject& root) { CharacterFigure::Build(root, false); });
}

SceneObject& BuildStage(Scene& scene) {
    return scene.Instantiate(
        [](SceneObject& root) {
            Scene& s = root.GetScene();
            // The music as an authored source on the music group; effects on the effects group.
            auto mixer = ResourceCatalogue::Load<AudioMixer>("AudioMixer");
            SceneObject& sound = s.CreateObject("StageSound", &root.GetTransform());
            auto& music = sound.AddComponent<AudioSource>();
            music.Volume = 0.7f;
            auto& effects = sound.AddComponent<AudioSource>();
            // Without the mixer asset the sources are still created and handed to the cues, but
            // get no group here.
            if (mixer) {
                music.OutputAudioMixerGroup = mixer->FindGroup("Master/Music");
                effects.OutputAudioMixerGroup = mixer->FindGroup("Master/FX");
            }
            auto& cues = sound.AddComponent<SoundCues>();
            cues.Music = &music;
            cues.Effects = &effects;

            SceneObject& ground = s.CreateObject("Ground", &root.GetTransform());
            ground.GetTransform().SetLocalScale(Vector3(400, 1, 400));
            auto& groundRenderer = ground.AddComponent<MeshRenderer>();
            groundRenderer.SharedMesh = Mesh::Disc();
            groundRenderer.SharedMaterial = Paint("Ground", Color(0.5f, 0.72f, 0.4f));
        },
        "Stage");
}
