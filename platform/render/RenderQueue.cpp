/*
 * Turns a scene and a camera into flat lists that can be drawn without looking at the scene again.
 * Build derives the view and projection matrices first, because the frustum taken from them
 * decides what is kept. One walk of the tree then collects the drawable components with their
 * world matrices. Meshes and instanced parts are culled, grouped by mesh and texture and flattened
 * into Instances, where each batch names its own range. Sprites and particles become one sorted
 * list of billboards, and text labels follow last.
 */
#include "platform/render/RenderQueue.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/Billboards.h"
#include "platform/render/Camera.h"
#include "platform/render/InstancedRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"

namespace {

glm::vec3 ToGlm(const Vector3& v) {
    return {v.x, v.y, v.z};
}

glm::quat ToGlm(const Quaternion& q) {
    // glm takes w first.
    return glm::quat(q.w, q.x, q.y, q.z);
}

// Builds translation * rotation * scale without multiplying three matrices: the columns of the
// rotation are scaled in place and the position becomes the fourth column. A point is therefore
// scaled first and moved last. With scale (2, 1, 1), no rotation and position (5, 0, 0), the point
// (1, 0, 0) lands on (7, 0, 0).
glm::mat4 Compose(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    glm::mat4 m = glm::mat4_cast(ToGlm(rotation));
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(ToGlm(position), 1.0f);
    return m;
}

// The six planes of the view volume (inward normals), from the combined matrix.
struct Frustum {
    // In each plane xyz is the normal and w the offset; a point p is inside when dot(xyz, p) + w
    // >= 0. The normals are not of unit length.
    glm::vec4 Planes[6];

    explicit Frustum(const glm::mat4& m) {
        // glm indexes columns, so the transpose makes t[i] the i-th row of m. Each plane is then
        // one clip-space condition: t[3] + t[0] states x >= -w and t[3] - t[0] states x <= w. The
        // depth pair relies on clip depth running from -1 to 1, which the _NO projections in Build
        // provide.
        const glm::mat4 t = glm::transpose(m);
        Planes[0] = t[3] + t[0];
        Planes[1] = t[3] - t[0];
        Planes[2] = t[3] + t[1];
        Planes[3] = t[3] - t[1];
        Planes[4] = t[3] + t[2];
        Planes[5] = t[3] - t[2];
    }

    // Tests an axis-aligned box given by its centre and half sizes. A box is rejected only when it
    // lies wholly behind a single plane, so one near a corner of the view may pass although it is
    // outside; that costs a draw but never hides anything visible.
    bool Sees(const glm::vec3& center, const glm::vec3& extents) const {
        for (const glm::vec4& p : Planes) {
            // How far the box extends along the plane's normal. It grows with the normal's length
            // just as the distance below does, so the planes need no normalising. For the plane
            // (1, 0, 0, 5) and a half width of 2, a centre at x = -6 gives -1 and is kept, while x
            // = -8 gives -3 and is rejected.
            const float reach =
                extents.x * std::abs(p.x) + extents.y * std::abs(p.y) + extents.z * std::abs(p.z);
            if (glm::dot(glm::vec3(p), center) + p.w < -reach) {
                return false;
            }
        }
        return true;
    }
};

// The property block overrides the material, for this one renderer. The static empty string gives
// the case without a material something to refer to after the return.
const std::string& MainTexture(const Material* material, const MaterialPropertyBlock* block) {
    static const int id = Material::PropertyToID("_MainTex");
    static const std::string none;
    if (block && block->HasTexture(id)) {
        return block->GetTexture(id);
    }
    return material ? material->GetTexture(id) : none;
}

// Same precedence as MainTexture: block, then material, then white when there is neither.
Color Tint(const Material* material, const MaterialPropertyBlock* block) {
    const int id = Material::MainColorId();
    if (block && block->HasColor(id)) {
        return block->GetColor(id);
    }
    return material ? material->GetColor(id) : Color::White();
}

template <class T>
struct Placed {
    T* Item;
    // Object to world.
    glm::mat4 World;
};

// Everything drawable on active objects, gathered in one walk of the tree with each object's
// world matrix composed on the way down: inactive subtrees are skipped whole, and no transform
// chain is walked twice.
struct Drawables {
    std::vector<Placed<MeshRenderer>> Meshes;
    std::vector<Placed<InstancedRenderer>> Instanced;
    std::vector<Placed<SpriteRenderer>> Sprites;
    // No matrix is kept here, because particle positions are already in world space.
    std::vector<ParticleSystem*> Particles;
    std::vector<Placed<TextMesh>> Texts;

    // parent must be the world matrix of the object's parent, or identity for a root. Returning
    // early also leaves out everything below the object.
    void Gather(const SceneObject& object, const glm::mat4& parent) {
        if (!object.ActiveInHierarchy() || object.IsPendingDestroy()) {
            return;
        }
        const Transform& t = object.GetTransform();
        // The parent's matrix goes on the left, so the local transform is applied first.
        const glm::mat4 world = parent * Compose(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
        for (const auto& component : object.Components()) {
            Component* c = component.get();
            // Skips this component alone; the object's other components and its children are still
            // gathered.
            if (!c->IsEnabled() || c->IsPendingDestroy()) {
                continue;
            }
            if (auto* mesh = dynamic_cast<MeshRenderer*>(c)) {
                Meshes.push_back({mesh, world});
            } else if (auto* instanced = dynamic_cast<InstancedRenderer*>(c)) {
                Instanced.push_back({instanced, world});
            } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(c)) {
                Sprites.push_back({sprite, world});
            } else if (auto* particles = dynamic_cast<ParticleSystem*>(c)) {
                Particles.push_back(particles);
            } else if (auto* text = dynamic_cast<TextMesh*>(c)) {
                Texts.push_back({text, world});
            }
        }
        for (const Transform* child : t.Children()) {
            Gather(child->GetObject(), world);
        }
    }
};

// The world box around a local box carried by m.
void CarryBox(const glm::mat4& m, const Bounds& local, glm::vec3& center, glm::vec3& extents) {
    center = glm::vec3(m * glm::vec4(ToGlm(local.center), 1.0f));
    const glm::mat3 axes(m);
    const glm::vec3 e = ToGlm(local.extents);
    // Half sizes of the smallest axis-aligned box around the turned one. The absolute values stop
    // opposite signs from cancelling, and the columns still hold the scale. A box with half sizes
    // of 1 turned 45 degrees about the vertical reaches 0.707 + 0.707 = 1.414 along x and z, and
    // still 1 along y.
    extents = glm::abs(axes[0]) * e.x + glm::abs(axes[1]) * e.y + glm::abs(axes[2]) * e.z;
}

Vector3 FromGlm(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}

// glm stores its matrices column after column, so a plain copy already gives the column-major
// layout that the header promises.
void Store(const glm::mat4& m, float out[16]) {
    std::memcpy(out, glm::value_ptr(m), sizeof(float) * 16);
}

}  // namespace

// The matrices and camera vectors keep their old values, so they mean something only while
// HasCamera is true.
void RenderQueue::Clear() {
    Instances.clear();
    Batches.clear();
    Billboards.clear();
    Texts.clear();
    Culled = 0;
    HasCamera = false;
}

void RenderQueue::Build(Scene& scene) {
    Clear();
    // The queue is already empty at this point, so a missing main camera leaves nothing from the
    // previous frame behind.
    if (const Camera* camera = Camera::Main()) {
        Build(scene, *camera);
    }
}

void RenderQueue::Build(Scene& scene, const Camera& camera) {
    Clear();
    HasCamera = true;
    const Transform& eye = camera.GetTransform();
    CameraPosition = eye.Position();
    CameraRight = eye.Right();
    CameraUp = eye.Up();
    const glm::vec3 position = ToGlm(CameraPosition);
    const glm::mat4 view = glm::lookAtLH(position, position + ToGlm(eye.Forward()), ToGlm(CameraUp));
    glm::mat4 projection;
    if (camera.Orthographic) {
        // OrthographicSize is half the height of the view: a size of 5 with an aspect of 2 gives a
        // box 20 wide and 10 high.
        const float h = camera.OrthographicSize;
        const float w = h * camera.Aspect();
        projection = glm::orthoLH_NO(-w, w, -h, h, camera.NearClipPlane, camera.FarClipPlane);
    } else {
        // The near plane is kept above zero because a perspective projection with near = 0 would
        // give every point the same depth. The orthographic one has no such limit.
        projection = glm::perspectiveLH_NO(glm::radians(camera.FieldOfView), camera.Aspect(),
                                           std::max(camera.NearClipPlane, 0.01f), camera.FarClipPlane);
    }
    const glm::mat4 viewProjection = projection * view;
    Store(view, View);
    Store(projection, Projection);
    Store(viewProjection, ViewProjection);
    // Planes taken from the combined matrix are in world space, so the boxes tested against them
    // must be too.
    const Frustum frustum(viewProjection);

    // Instances grouped by (mesh, texture) in first-seen order, so the batches are stable.
    std::map<std::pair<const Mesh*, std::string>, int> batchOf;
    // Runs parallel to Batches: grouped[i] holds the instances of Batches[i], so both must grow
    // together.
    std::vector<std::vector<DrawInstance>> grouped;
    // Finds or opens the group for a mesh and texture. The returned reference holds only until the
    // next call, since opening another group may move the vectors inside grouped. Meshes are
    // compared by address, so two equal but separate meshes get separate batches.
    auto add = [&](const std::shared_ptr<const Mesh>& mesh,
                   const std::string& texture) -> std::vector<DrawInstance>& {
        const auto key = std::make_pair(mesh.get(), texture);
        auto found = batchOf.find(key);
        if (found == batchOf.end()) {
            found = batchOf.emplace(key, static_cast<int>(Batches.size())).first;
            DrawBatch batch;
            batch.MeshData = mesh;
            batch.Texture = texture;
            Batches.push_back(std::move(batch));
            grouped.emplace_back();
        }
        return grouped[static_cast<std::size_t>(found->second)];
    };

    Drawables drawables;
    for (const SceneObject* root : scene.Roots()) {
        drawables.Gather(*root, glm::mat4(1.0f));
    }

    for (const auto& [renderer, world] : drawables.Meshes) {
        // A renderer without a mesh has nothing to draw and does not count as culled.
        if (!renderer->SharedMesh) {
            continue;
        }
        glm::vec3 center;
        glm::vec3 extents;
        CarryBox(world, renderer->SharedMesh->LocalBounds(), center, extents);
        if (!frustum.Sees(center, extents)) {
            ++Culled;
            continue;
        }
        const Material* material = renderer->SharedMaterial.get();
        const MaterialPropertyBlock* block = &renderer->PropertyBlock();
        DrawInstance instance;
        Store(world, instance.Model);
        instance.Tint = Tint(material, block);
        add(renderer->SharedMesh, MainTexture(material, block)).push_back(instance);
    }

    for (const auto& [renderer, object] : drawables.Instanced) {
        if (!renderer->SharedMesh || renderer->Points().empty()) {
            continue;
        }
        const glm::mat4 part = Compose(renderer->PartPosition, renderer->PartRotation, renderer->PartScale);
        // Only the rotation and scale apply to a direction. It is normalised again so that the dot
        // product below is a distance in world units.
        const glm::vec3 outward = glm::normalize(glm::mat3(object) * ToGlm(renderer->Outward));
        const Material* material = renderer->SharedMaterial.get();
        const Color tint = Tint(material, nullptr);
        // The group is opened before the chunks are culled, so it may stay empty; the flattening
        // step drops it then. Holding the reference is fine because add is not called again inside
        // this loop.
        auto& out = add(renderer->SharedMesh, MainTexture(material, nullptr));
        const auto& points = renderer->Points();
        for (int c = 0; c < renderer->ChunkCount(); ++c) {
            const Bounds& local = renderer->ChunkBounds(c);
            // The chunk's local box carried to the world, as a box around the moved one.
            const glm::vec3 center = glm::vec3(object * glm::vec4(ToGlm(local.center), 1.0f));
            const glm::mat3 axes(object);
            const glm::vec3 e = ToGlm(local.extents);
            const glm::vec3 extents =
                glm::abs(axes[0]) * e.x + glm::abs(axes[1]) * e.y + glm::abs(axes[2]) * e.z;
            if (!frustum.Sees(center, extents)) {
                ++Culled;
                continue;
            }
            if (renderer->CullBackFacing) {
                // The dot product with outward is negative once the camera is behind the chunk's
                // centre. With half sizes (3, 4, 0) the slack is 5, so a value of -4 is still
                // drawn and -6 is culled.
                const glm::vec3 toEye = position - center;
                // Past the body's rim (a little slack for the part's own depth) the chunk is hidden.
                if (glm::dot(outward, toEye) < -glm::length(extents)) {
                    ++Culled;
                    continue;
                }
            }
            // Chunk c covers points from c * ChunkSize up to the next multiple, and the last chunk
            // may be shorter. If the size were 64, chunk 2 of 150 points would run from 128 to
            // 149.
            const std::size_t first = static_cast<std::size_t>(c) * InstancedRenderer::ChunkSize;
            const std::size_t last = std::min(points.size(), first + InstancedRenderer::ChunkSize);
            for (std::size_t i = first; i < last; ++i) {
                // Read from right to left: the part's own offset, then the move to the point, then
                // the object's world matrix.
                glm::mat4 model = object * glm::translate(glm::mat4(1.0f), ToGlm(points[i])) * part;
                DrawInstance instance;
                Store(model, instance.Model);
                instance.Tint = tint;
                out.push_back(instance);
            }
        }
    }

    // Flatten into one array, dropping batches that ended up empty.
    std::vector<DrawBatch> kept;
    // Groups of 3, 0 and 2 instances become two batches, with First 0 and Count 3, then First 3
    // and Count 2. Dropping a batch shifts the later ones, so the indices in batchOf no longer fit
    // and add must not be called after this.
    for (std::size_t b = 0; b < Batches.size(); ++b) {
        if (grouped[b].empty()) {
            continue;
        }
        DrawBatch batch = std::move(Batches[b]);
        batch.First = static_cast<int>(Instances.size());
        batch.Count = static_cast<int>(grouped[b].size());
        Instances.insert(Instances.end(), grouped[b].begin(), grouped[b].end());
        kept.push_back(std::move(batch));
    }
    Batches = std::move(kept);

    auto seen = [&](const Vector3& p, float radius) { return frustum.Sees(ToGlm(p), glm::vec3(radius)); };
    for (const auto& [sprite, world] : drawables.Sprites) {
        const glm::vec3 right(world[0]);
        const glm::vec3 up(world[1]);
        // Column lengths are the world scale and never negative; a mirrored axis keeps its sign in
        // the direction of right or up.
        const Vector3 scale(glm::length(right), glm::length(up), 1.0f);
        BillboardItem item;
        item.Position = FromGlm(glm::vec3(world[3]));
        item.Width = sprite->Size.x * scale.x;
        item.Height = sprite->Size.y * scale.y;
        // The full longer side serves as the radius, which covers the quad however it is turned:
        // the corners of a 2 x 2 sprite are 1.41 from its centre, within 2.
        if (!seen(item.Position, std::max(item.Width, item.Height))) {
            ++Culled;
            continue;
        }
        item.Tint = sprite->Tint;
        item.Texture = sprite->Texture;
        item.FacesCamera = sprite->Billboard;
        // Dividing by the length leaves a unit direction; an axis scaled to zero has none, so a
        // fixed one stands in.
        item.Right = scale.x > 0 ? FromGlm(right / scale.x) : Vector3::Right();
        item.Up = scale.y > 0 ? FromGlm(up / scale.y) : Vector3::Up();
        item.SortingOrder = sprite->SortingOrder;
        Billboards.push_back(std::move(item));
    }
    // Particles are neither culled nor counted in Culled. They keep the default SortingOrder of 0,
    // so they mix by distance with sprites of that order.
    for (ParticleSystem* system : drawables.Particles) {
        for (const ParticleSystem::Particle& particle : system->Particles()) {
            // Share of the life already spent: age 0.2 of 0.8 gives 0.25. A lifetime of zero
            // counts as finished and takes EndColor, which avoids the division.
            const float t = particle.Lifetime > 0 ? particle.Age / particle.Lifetime : 1.0f;
            BillboardItem item;
            item.Position = particle.Position;
            item.Width = item.Height = particle.Size;
            item.Tint = Color::Lerp(system->StartColor, system->EndColor, t);
            item.Texture = system->Texture;
            Billboards.push_back(std::move(item));
        }
    }
    // Far to near, so blending over what is behind is right.
    std::stable_sort(Billboards.begin(), Billboards.end(),
                     [&](const BillboardItem& a, const BillboardItem& b) {
                         // SortingOrder outranks distance: a sprite of order 1 comes after one of
                         // order 0 even when it is farther away. Full ties keep the order of
                         // gathering, with sprites before particles.
                         if (a.SortingOrder != b.SortingOrder) {
                             return a.SortingOrder < b.SortingOrder;
                         }
                         return (a.Position - CameraPosition).SqrMagnitude() >
                                (b.Position - CameraPosition).SqrMagnitude();
                     });
    for (const auto& [text, world] : drawables.Texts) {
        if (text->Text.empty()) {
            continue;
        }
        const Vector3 p = FromGlm(glm::vec3(world[3]));
        // A generous radius that takes each character to be as wide as the text is high: 10
        // characters at 0.15 give 1.5. The test uses the label's real place, before any pull.
        if (!seen(p, text->Height * static_cast<float>(text->Text.size()))) {
            ++Culled;
            continue;
        }
        Vector3 drawn = p;
        float height = text->Height;
        const Vector3 toCamera = CameraPosition - p;
        const float distance = toCamera.Magnitude();
        // The small minimum keeps the divisions by distance below from blowing up when the camera
        // sits on the label.
        if (text->PullToCamera > 0 && distance > 1e-4f) {
            // Never more than half the way, so the label stays in front of the near plane.
            const float pull = std::min(text->PullToCamera, distance * 0.5f);
            drawn = p + toCamera * (pull / distance);
            // Shrinks the text by the same ratio as its distance, so it looks equally large on
            // screen. At distance 10 a pull of 2 leaves 0.8 of the height; at distance 1 the same
            // pull is cut to 0.5 and leaves half.
            height *= (distance - pull) / distance;
        }
        Texts.push_back({drawn, text->Text, height, text->Tint, text->Outline});
    }
}
