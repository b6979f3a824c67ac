/*
 * Turns a ladder column's segment points into instanced drawing. Once the column names a template,
 * Prepare gets the template's meshes from PartsOf, which caches them in the scene, and adds a
 * renderer for each. After that LateUpdate compares the number of segments with the number last
 * synced and updates the renderers when they differ.
 */
#include "content/LadderColumnView.h"

#include <map>
#include <memory>
#include <string>

#include "level/Ladder.h"
#include "platform/core/Log.h"
#include "platform/render/InstancedRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"

namespace {

// Position and rotation are relative to the template's root, while the scale is the full one, the
// root's own included.
struct Part {
    std::shared_ptr<const Mesh> MeshData;
    std::shared_ptr<Material> MaterialData;
    Vector3 Position;
    Quaternion Rotation;
    Vector3 Scale;
};

// The meshes of segment templates, read once per template name in each scene (a scene lives with
// one set of content).
struct SegmentLooks : SceneSystem {
    std::map<std::string, std::vector<Part>> Parts;
};

const std::vector<Part>& PartsOf(Scene& scene, const std::string& templateName) {
    auto& cache = scene.GetOrAddSystem<SegmentLooks>().Parts;
    if (const auto found = cache.find(templateName); found != cache.end()) {
        return found->second;
    }
    // The entry is made before the template is built, so one that cannot be built leaves an empty
    // list and is not tried again. References into the map stay valid as other templates are
    // added.
    std::vector<Part>& parts = cache[templateName];
    SceneObject* probe = scene.Instantiate(templateName);
    if (!probe) {
        return parts;
    }
    const Transform& root = probe->GetTransform();
    for (MeshRenderer* renderer : probe->GetComponentsInChildren<MeshRenderer>(true)) {
        const Transform& t = renderer->GetTransform();
        parts.push_back({renderer->SharedMesh, renderer->SharedMaterial,
                         root.InverseTransformPoint(t.Position()),
                         Quaternion::Inverse(root.Rotation()) * t.Rotation(), t.LossyScale()});
    }
    // The parts hold shared pointers, so meshes and materials outlive the probe.
    scene.DestroyImmediate(*probe);
    return parts;
}

}  // namespace

// False means try again next frame. A template without meshes still returns true, so its warning
// is logged once and not every frame.
bool LadderColumnView::Prepare() {
    const Ladder* ladder = GetComponent<Ladder>();
    if (!ladder || ladder->LadderTemplate.empty()) {
        return false;
    }
    const auto& parts = PartsOf(GetScene(), ladder->LadderTemplate);
    if (parts.empty()) {
        Log::Warning("Template " + ladder->LadderTemplate + " has no mesh: the ladders of column " +
                     std::to_string(ladder->RowId) + " are not drawn");
    }
    for (const Part& part : parts) {
        auto& renderer = GetObject().AddComponent<InstancedRenderer>();
        renderer.SharedMesh = part.MeshData;
        renderer.SharedMaterial = part.MaterialData;
        renderer.PartPosition = part.Position;
        renderer.PartRotation = Ladder::SegmentLocalRotation() * part.Rotation;
        renderer.PartScale = part.Scale;
        if (part.MeshData) {
            // The mesh's step is scaled, then turned as the part is: a step of (0, 1, 0) at scale
            // (0.4, 0.5, 0.04) without rotation becomes (0, 0.5, 0).
            renderer.RunStep = renderer.PartRotation * Vector3::Scale(part.MeshData->StackStep, part.Scale);
        }
        renderer.CullBackFacing = true;
        renderer.Outward = Vector3::Forward();
        _parts.emplace_back(&renderer);
    }
    return true;
}

void LadderColumnView::LateUpdate() {
    if (!_prepared) {
        _prepared = Prepare();
        if (!_prepared) {
            return;
        }
    }
    const std::vector<Vector3>& segments = GetComponent<Ladder>()->Segments();
    // Only the count is compared, which relies on segments being added or removed, not moved in
    // place.
    if (segments.size() == _synced) {
        return;
    }
    for (const Ref<InstancedRenderer>& part : _parts) {
        InstancedRenderer* renderer = part.Get();
        if (!renderer) {
            continue;
        }
        // Growing from 3 to 5 appends points 3 and 4 alone. A shrunken list, or a renderer whose
        // own count is out of step, gets the whole list anew.
        if (segments.size() > _synced && renderer->Points().size() == _synced) {
            for (std::size_t i = _synced; i < segments.size(); ++i) {
                renderer->AddPoint(segments[i]);
            }
        } else {
            renderer->SetPoints(segments);
        }
    }
    _synced = segments.size();
}
