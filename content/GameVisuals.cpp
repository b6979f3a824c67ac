#include "content/GameVisuals.h"

#include "content/StageCamera.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Scene.h"

void RegisterGameVisuals() {}

SceneObject& BuildStage(Scene& scene) {
    return scene.Instantiate(
        [](SceneObject& root) {
            Scene& s = root.GetScene();
            SceneObject& cameraObject = s.CreateObject("Main Camera", &root.GetTransform());
            cameraObject.Tag = "MainCamera";
            auto& camera = cameraObject.AddComponent<Camera>();
            camera.FieldOfView = 55;
            camera.NearClipPlane = 0.2f;
            camera.FarClipPlane = 400;
            cameraObject.AddComponent<StageCamera>();

            SceneObject& ground = s.CreateObject("Ground", &root.GetTransform());
            ground.GetTransform().SetLocalScale(Vector3(220, 1, 220));
            auto& groundRenderer = ground.AddComponent<MeshRenderer>();
            groundRenderer.SharedMesh = Mesh::Disc();
            groundRenderer.SharedMaterial = std::make_shared<Material>("Standard", "Ground");
            groundRenderer.SharedMaterial->SetMainColor(Color(0.56f, 0.74f, 0.45f));
        },
        "Stage");
}
