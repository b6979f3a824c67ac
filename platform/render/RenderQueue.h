#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"

class Camera;
class Mesh;
class Scene;

// One copy of a mesh to draw: its model matrix (column-major, object to world) and tint.
struct DrawInstance {
    float Model[16];
    Color Tint;
};

// Instances that share a mesh and a texture: one draw call.
struct DrawBatch {
    std::shared_ptr<const Mesh> MeshData;
    // Catalogue name of the texture under "_MainTex"; empty for none.
    std::string Texture;
    int First = 0;
    int Count = 0;
    // Tinted with alpha below 1: blended, without writing depth, after the opaque batches.
    bool Translucent = false;
};

// A camera-facing quad (sprites, particles) or a world text label.
struct BillboardItem {
    Vector3 Position;
    float Width = 1;
    float Height = 1;
    Color Tint = Color::White();
    std::string Texture;
    // When false the quad lies in the plane given by Right and Up.
    bool FacesCamera = true;
    Vector3 Right{1, 0, 0};
    Vector3 Up{0, 1, 0};
    int SortingOrder = 0;
};

struct TextItem {
    Vector3 Position;
    std::string Text;
    float Height = 0.15f;
    Color Tint = Color::White();
    bool Outline = true;
};

// What one frame draws, culled against the camera's view volume and grouped so that draw calls
// grow with the kinds of mesh, not with the number of objects. Built without a graphics context;
// the backend's renderer uploads it.
class RenderQueue {
public:
    // Column-major view and projection for a left-handed world seen through camera, mapped to the
    // usual clip space (x right, y up, depth -1 near to 1 far).
    float View[16];
    float Projection[16];
    float ViewProjection[16];
    Vector3 CameraPosition;
    Vector3 CameraRight;
    Vector3 CameraUp;
    bool HasCamera = false;

    std::vector<DrawInstance> Instances;
    std::vector<DrawBatch> Batches;
    std::vector<BillboardItem> Billboards;
    std::vector<TextItem> Texts;
    // Objects and chunks that fell outside the view.
    int Culled = 0;

    // Collects every mesh renderer, instanced renderer, sprite, particle system and text mesh on an
    // active object, through Camera::Main() at the screen's aspect. Without a camera the queue is
    // left empty (HasCamera false).
    void Build(Scene& scene);
    void Build(Scene& scene, const Camera& camera);
    void Clear();
};
