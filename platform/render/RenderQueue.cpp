#include "platform/render/RenderQueue.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <limits>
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

// The stages of one build, in order: the camera's matrices, the meshes, the instanced parts, the
// flattening into batches, then the camera-facing quads and the labels.
class QueueBuilder {
public:
    QueueBuilder(RenderQueue& queue, const Camera& camera);

    void Meshes(const std::vector<Placed<MeshRenderer>>& meshes);
    void Instanced(const std::vector<Placed<InstancedRenderer>>& instanced);
    void Flatten();
    void Sprites(const std::vector<Placed<SpriteRenderer>>& sprites);
    void Particles(const std::vector<ParticleSystem*>& systems);
    void SortBillboards();
    void Texts(const std::vector<Placed<TextMesh>>& texts);

private:
    // Fills the queue's camera fields and matrices; the view volume of the combined one.
    static glm::mat4 SetCamera(RenderQueue& queue, const Camera& camera);
    // The instances of the batch of (mesh, texture), made on first use.
    std::vector<DrawInstance>& BatchFor(const std::shared_ptr<const Mesh>& mesh, const std::string& texture,
                                        bool translucent = false);
    bool Seen(const Vector3& p, float radius) const { return _frustum.Sees(ToGlm(p), glm::vec3(radius)); }
    // 1 when the eye is above the top of the mesh's bounds placed by m (along the mesh's y axis),
    // -1 below their bottom, 0 between or when the mesh has no side versions.
    int SideOf(const glm::mat4& m, const Mesh& mesh) const {
        if (!mesh.FromAbove && !mesh.FromBelow) {
            return 0;
        }
        return SideOf(m, mesh, glm::transpose(glm::inverse(glm::mat3(m))) * glm::vec3(0, 1, 0));
    }
    // The same with the mesh's up already carried to the world (copies that share a rotation).
    int SideOf(const glm::mat4& m, const Mesh& mesh, const glm::vec3& up) const {
        if (!mesh.FromAbove && !mesh.FromBelow) {
            return 0;
        }
        const Bounds& b = mesh.LocalBounds();
        const glm::vec3 top(m * glm::vec4(b.center.x, b.center.y + b.extents.y, b.center.z, 1.0f));
        if (glm::dot(up, _eye - top) > 0) {
            return 1;
        }
        const glm::vec3 bottom(m * glm::vec4(b.center.x, b.center.y - b.extents.y, b.center.z, 1.0f));
        return glm::dot(up, _eye - bottom) < 0 ? -1 : 0;
    }
    // Pixels a length (a radius, a half-extent) covers on screen at center.
    float PixelRadius(const glm::vec3& center, float radius) const;
    // Whether the eye is behind the plane of every face of a mesh whose faces all point along
    // facing (world space), placed by m: its faces are then all culled as back faces.
    bool BehindItsFaces(const glm::mat4& m, const Bounds& local, const glm::vec3& facing) const {
        if (facing == glm::vec3(0.0f)) {
            return false;
        }
        glm::vec3 center;
        glm::vec3 extents;
        CarryBox(m, local, center, extents);
        return glm::dot(facing, _eye - center) < -glm::dot(glm::abs(facing), extents);
    }

    // A mesh and its lighter stand-ins, each with the batch its instances go to once one is seen.
    class Details {
    public:
        Details(QueueBuilder& builder, const std::shared_ptr<const Mesh>& mesh, const std::string& texture)
            : _builder(builder), _texture(texture) {
            for (const std::shared_ptr<const Mesh>* m = &mesh; *m && _count < kMaxLevels; m = &(*m)->Lod) {
                _levels[_count++] = {m, nullptr};
            }
        }
        // The batch of the lightest stand-in still in use at pixels of thickness; null when that one
        // has no triangles (detail that vanishes when small).
        std::vector<DrawInstance>* At(float pixels) {
            std::size_t level = 0;
            while (level + 1 < _count && pixels < (*_levels[level].MeshData)->LodBelowPixels) {
                ++level;
            }
            Level& l = _levels[level];
            if ((*l.MeshData)->Triangles.empty()) {
                return nullptr;
            }
            if (!l.Out) {
                l.Out = &_builder.BatchFor(*l.MeshData, _texture);
            }
            return l.Out;
        }

    private:
        static constexpr std::size_t kMaxLevels = 8;
        struct Level {
            const std::shared_ptr<const Mesh>* MeshData;
            std::vector<DrawInstance>* Out;
        };
        QueueBuilder& _builder;
        const std::string& _texture;
        std::array<Level, kMaxLevels> _levels{};
        std::size_t _count = 0;
    };

    RenderQueue& _queue;
    Frustum _frustum;
    glm::vec3 _eye;
    glm::vec3 _forward;
    bool _orthographic;
    // Screen pixels per world unit at depth 1 (perspective) or at every depth (orthographic).
    float _pixelsPerUnit;
    // Instances grouped by (mesh, texture) in first-seen order, so the batches are stable; a deque
    // keeps the groups in place as more are made.
    std::map<std::tuple<const Mesh*, std::string, bool>, int> _batchOf;
    std::deque<std::vector<DrawInstance>> _grouped;
};

// The thinnest half-extent of the local box under m's linear part (its scale and rotation), over
// the axes the box has any extent along.
float PlacedThickness(const glm::mat4& m, const Bounds& local) {
    const glm::vec3 e = ToGlm(local.extents);
    float thinnest = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        if (e[axis] > 0) {
            thinnest = std::min(thinnest, glm::length(glm::vec3(m[axis])) * e[axis]);
        }
    }
    return thinnest == std::numeric_limits<float>::max() ? 0.0f : thinnest;
}

// The world direction of a mesh's shared normal under m (zero when its faces point every way).
glm::vec3 FacingOf(const glm::mat4& m, const Mesh& mesh) {
    const Vector3& n = mesh.SharedNormal();
    if (n.SqrMagnitude() == 0) {
        return glm::vec3(0.0f);
    }
    const glm::mat3 linear(m);
    if (std::abs(glm::determinant(linear)) < 1e-12f) {
        return glm::vec3(0.0f);
    }
    return glm::normalize(glm::transpose(glm::inverse(linear)) * ToGlm(n));
}

QueueBuilder::QueueBuilder(RenderQueue& queue, const Camera& camera)
    : _queue(queue),
      _frustum(SetCamera(queue, camera)),
      _eye(ToGlm(queue.CameraPosition)),
      _forward(ToGlm(camera.GetTransform().Forward())),
      _orthographic(camera.Orthographic) {
    const float screen = static_cast<float>(std::max(Camera::ScreenHeight(), 1));
    if (_orthographic) {
        _pixelsPerUnit = screen / (2 * std::max(camera.OrthographicSize, 1e-4f));
    } else {
        _pixelsPerUnit = screen / (2 * std::tan(glm::radians(std::max(camera.FieldOfView, 1e-2f)) * 0.5f));
    }
}

float QueueBuilder::PixelRadius(const glm::vec3& center, float radius) const {
    if (_orthographic) {
        return radius * _pixelsPerUnit;
    }
    // Depth along the view, not distance: off the view's centre a thing only looks bigger.
    const float depth = glm::dot(center - _eye, _forward);
    return depth > 1e-3f ? radius * _pixelsPerUnit / depth : std::numeric_limits<float>::max();
}

glm::mat4 QueueBuilder::SetCamera(RenderQueue& queue, const Camera& camera) {
    queue.HasCamera = true;
    const Transform& eye = camera.GetTransform();
    queue.CameraPosition = eye.Position();
    queue.CameraRight = eye.Right();
    queue.CameraUp = eye.Up();
    const glm::vec3 position = ToGlm(queue.CameraPosition);
    const glm::mat4 view = glm::lookAtLH(position, position + ToGlm(eye.Forward()), ToGlm(queue.CameraUp));
    glm::mat4 projection;
    if (camera.Orthographic) {
        const float h = camera.OrthographicSize;
        const float w = h * camera.Aspect();
        projection = glm::orthoLH_NO(-w, w, -h, h, camera.NearClipPlane, camera.FarClipPlane);
    } else {
        projection = glm::perspectiveLH_NO(glm::radians(camera.FieldOfView), camera.Aspect(),
                                           std::max(camera.NearClipPlane, 0.01f), camera.FarClipPlane);
    }
    const glm::mat4 viewProjection = projection * view;
    Store(view, queue.View);
    Store(projection, queue.Projection);
    Store(viewProjection, queue.ViewProjection);
    return viewProjection;
}

std::vector<DrawInstance>& QueueBuilder::BatchFor(const std::shared_ptr<const Mesh>& mesh,
                                                  const std::string& texture, bool translucent) {
    const auto key = std::make_tuple(mesh.get(), texture, translucent);
    auto found = _batchOf.find(key);
    if (found == _batchOf.end()) {
        found = _batchOf.emplace(key, static_cast<int>(_queue.Batches.size())).first;
        DrawBatch batch;
        batch.MeshData = mesh;
        batch.Texture = texture;
        batch.Translucent = translucent;
        _queue.Batches.push_back(std::move(batch));
        _grouped.emplace_back();
    }
    return _grouped[static_cast<std::size_t>(found->second)];
}

void QueueBuilder::Meshes(const std::vector<Placed<MeshRenderer>>& meshes) {
    for (const auto& [renderer, world] : meshes) {
        if (!renderer->SharedMesh) {
            continue;
        }
        glm::vec3 center;
        glm::vec3 extents;
        CarryBox(world, renderer->SharedMesh->LocalBounds(), center, extents);
        if (!_frustum.Sees(center, extents)) {
            ++_queue.Culled;
            continue;
        }
        const Material* material = renderer->SharedMaterial.get();
        const MaterialPropertyBlock* block = &renderer->PropertyBlock();
        DrawInstance instance;
        Store(world, instance.Model);
        instance.Tint = Tint(material, block);
        const Mesh& mesh = *renderer->SharedMesh;
        if (BehindItsFaces(world, mesh.LocalBounds(), FacingOf(world, mesh))) {
            ++_queue.Culled;
            continue;
        }
        const float pixels = PixelRadius(center, PlacedThickness(world, mesh.LocalBounds()));
        const int side = SideOf(world, mesh);
        const auto& seen = side > 0 && mesh.FromAbove
                               ? mesh.FromAbove
                               : (side < 0 && mesh.FromBelow ? mesh.FromBelow : renderer->SharedMesh);
        if (instance.Tint.a < 1.0f) {
            // Blended over what is drawn: its own batch, after every opaque one.
            BatchFor(seen, MainTexture(material, block), true).push_back(instance);
        } else if (auto* out = Details(*this, seen, MainTexture(material, block)).At(pixels)) {
            out->push_back(instance);
        }
    }
}

void QueueBuilder::Instanced(const std::vector<Placed<InstancedRenderer>>& instanced) {
    const glm::vec3 position = ToGlm(_queue.CameraPosition);
    for (const auto& [renderer, object] : instanced) {
        if (!renderer->SharedMesh || renderer->Points().empty()) {
            continue;
        }
        const Mesh& mesh = *renderer->SharedMesh;
        const glm::mat4 part = Compose(renderer->PartPosition, renderer->PartRotation, renderer->PartScale);
        const glm::vec3 outward = glm::normalize(glm::mat3(object) * ToGlm(renderer->Outward));
        const Material* material = renderer->SharedMaterial.get();
        const Color tint = Tint(material, nullptr);
        const std::string& texture = MainTexture(material, nullptr);
        Details details(*this, renderer->SharedMesh, texture);
        Details fromAbove(*this, mesh.FromAbove ? mesh.FromAbove : renderer->SharedMesh, texture);
        Details fromBelow(*this, mesh.FromBelow ? mesh.FromBelow : renderer->SharedMesh, texture);
        const Bounds& meshBounds = mesh.LocalBounds();
        const glm::vec4 meshCenter(ToGlm(meshBounds.center), 1.0f);
        const float thickness = PlacedThickness(object * part, meshBounds);
        const glm::vec3 facing = FacingOf(object * part, mesh);
        const glm::vec3 up = glm::transpose(glm::inverse(glm::mat3(object * part))) * glm::vec3(0, 1, 0);
        const glm::vec3 step = ToGlm(renderer->RunStep);
        const float stepLength = glm::length(step);
        const glm::vec3 along = stepLength > 0 ? step / stepLength : glm::vec3(0.0f);
        const auto& copies = renderer->Copies();
        for (int c = 0; c < renderer->ChunkCount(); ++c) {
            // The chunk's local box carried to the world, as a box around the moved one.
            glm::vec3 center;
            glm::vec3 extents;
            CarryBox(object, renderer->ChunkBounds(c), center, extents);
            if (!_frustum.Sees(center, extents)) {
                ++_queue.Culled;
                continue;
            }
            if (renderer->CullBackFacing) {
                const glm::vec3 toEye = position - center;
                // Past the body's rim (a little slack for the part's own depth) the chunk is hidden.
                if (glm::dot(outward, toEye) < -glm::length(extents)) {
                    ++_queue.Culled;
                    continue;
                }
            }
            const std::size_t first = static_cast<std::size_t>(c) * InstancedRenderer::ChunkSize;
            const std::size_t last = std::min(copies.size(), first + InstancedRenderer::ChunkSize);
            for (std::size_t i = first; i < last; ++i) {
                const InstancedRenderer::Copy& copy = copies[i];
                glm::mat4 placed = glm::translate(glm::mat4(1.0f), ToGlm(copy.Point));
                if (copy.Stretch != 1) {
                    // Stretched along the step about the run's first point.
                    const glm::mat3 stretch =
                        glm::mat3(1.0f) + glm::outerProduct(along, along) * (copy.Stretch - 1);
                    placed = placed * glm::mat4(stretch);
                }
                const glm::mat4 model = object * placed * part;
                if (BehindItsFaces(model, meshBounds, facing)) {
                    ++_queue.Culled;
                    continue;
                }
                // A stretch along the step leaves the up's side unchanged.
                const int side = SideOf(model, mesh, up);
                Details& chosen = side > 0 ? fromAbove : (side < 0 ? fromBelow : details);
                std::vector<DrawInstance>* out =
                    chosen.At(PixelRadius(glm::vec3(model * meshCenter), thickness));
                if (!out) {
                    continue;
                }
                DrawInstance instance;
                Store(model, instance.Model);
                instance.Tint = tint;
                out->push_back(instance);
            }
        }
    }
}

void QueueBuilder::Flatten() {
    // One array, without the batches that ended up empty.
    std::vector<DrawBatch> kept;
    for (std::size_t b = 0; b < _queue.Batches.size(); ++b) {
        if (_grouped[b].empty()) {
            continue;
        }
        DrawBatch batch = std::move(_queue.Batches[b]);
        batch.First = static_cast<int>(_queue.Instances.size());
        batch.Count = static_cast<int>(_grouped[b].size());
        _queue.Instances.insert(_queue.Instances.end(), _grouped[b].begin(), _grouped[b].end());
        kept.push_back(std::move(batch));
    }
    // Many small things mostly stand in front of the few big ones (parts on a wall, figures on
    // the ground): drawn first, they hide what is behind them from the depth test before it is
    // shaded.
    // Translucent batches last, over the finished opaque scene.
    std::stable_sort(kept.begin(), kept.end(), [](const DrawBatch& a, const DrawBatch& b) {
        return a.Translucent != b.Translucent ? b.Translucent : a.Count > b.Count;
    });
    _queue.Batches = std::move(kept);
}

void QueueBuilder::Sprites(const std::vector<Placed<SpriteRenderer>>& sprites) {
    for (const auto& [sprite, world] : sprites) {
        const glm::vec3 right(world[0]);
        const glm::vec3 up(world[1]);
        const Vector3 scale(glm::length(right), glm::length(up), 1.0f);
        BillboardItem item;
        item.Position = FromGlm(glm::vec3(world[3]));
        item.Width = sprite->Size.x * scale.x;
        item.Height = sprite->Size.y * scale.y;
        if (!Seen(item.Position, std::max(item.Width, item.Height))) {
            ++_queue.Culled;
            continue;
        }
        item.Tint = sprite->Tint;
        item.Texture = sprite->Texture;
        item.FacesCamera = sprite->Billboard;
        item.Right = scale.x > 0 ? FromGlm(right / scale.x) : Vector3::Right();
        item.Up = scale.y > 0 ? FromGlm(up / scale.y) : Vector3::Up();
        item.SortingOrder = sprite->SortingOrder;
        _queue.Billboards.push_back(std::move(item));
    }
}

void QueueBuilder::Particles(const std::vector<ParticleSystem*>& systems) {
    for (ParticleSystem* system : systems) {
        for (const ParticleSystem::Particle& particle : system->Particles()) {
            const float t = particle.Lifetime > 0 ? particle.Age / particle.Lifetime : 1.0f;
            BillboardItem item;
            item.Position = particle.Position;
            item.Width = item.Height = particle.Size;
            item.Tint = Color::Lerp(system->StartColor, system->EndColor, t);
            item.Texture = system->Texture;
            _queue.Billboards.push_back(std::move(item));
        }
    }
}

void QueueBuilder::SortBillboards() {
    // Far to near, so blending over what is behind is right.
    const Vector3 eye = _queue.CameraPosition;
    std::stable_sort(_queue.Billboards.begin(), _queue.Billboards.end(),
                     [&](const BillboardItem& a, const BillboardItem& b) {
                         if (a.SortingOrder != b.SortingOrder) {
                             return a.SortingOrder < b.SortingOrder;
                         }
                         return (a.Position - eye).SqrMagnitude() > (b.Position - eye).SqrMagnitude();
                     });
}

void QueueBuilder::Texts(const std::vector<Placed<TextMesh>>& texts) {
    for (const auto& [text, world] : texts) {
        if (text->Text.empty()) {
            continue;
        }
        const Vector3 p = FromGlm(glm::vec3(world[3]));
        if (!Seen(p, text->Height * static_cast<float>(text->Text.size()))) {
            ++_queue.Culled;
            continue;
        }
        Vector3 drawn = p;
        float height = text->Height;
        const Vector3 toCamera = _queue.CameraPosition - p;
        const float distance = toCamera.Magnitude();
        if (text->PullToCamera > 0 && distance > 1e-4f) {
            // Never more than half the way, so the label stays in front of the near plane.
            const float pull = std::min(text->PullToCamera, distance * 0.5f);
            drawn = p + toCamera * (pull / distance);
            height *= (distance - pull) / distance;
        }
        if (text->MinScreenHeight > 0) {
            // A far label grows to the least readable size, or is left out when that would take
            // more than MaxGrowth times its own.
            const float pixels = PixelRadius(ToGlm(drawn), height);
            if (pixels < text->MinScreenHeight) {
                const float needed = height * text->MinScreenHeight / std::max(pixels, 1e-6f);
                if (needed > text->Height * text->MaxGrowth) {
                    ++_queue.Culled;
                    continue;
                }
                height = needed;
            }
        }
        _queue.Texts.push_back({drawn, text->Text, height, text->Tint, text->Outline});
    }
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
    QueueBuilder builder(*this, camera);
    Drawables drawables;
    for (const SceneObject* root : scene.Roots()) {
        drawables.Gather(*root, glm::mat4(1.0f));
    }
    builder.Meshes(drawables.Meshes);
    builder.Instanced(drawables.Instanced);
    builder.Flatten();
    builder.Sprites(drawables.Sprites);
    builder.Particles(drawables.Particles);
    builder.SortBillboards();
    builder.Texts(drawables.Texts);
}
