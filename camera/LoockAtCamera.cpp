#include "camera/LoockAtCamera.h"

#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"

void LoockAtCamera::Start() {
    if (Camera* main = Camera::Main()) {
        _mCamera = &main->GetObject();
    }
}

void LoockAtCamera::Update() {
    const SceneObject* camera = _mCamera.Get();
    if (!camera) {
        return;
    }
    Transform& transform = GetTransform();
    const Vector3 own = transform.Position();
    const Vector3 eye = camera->GetTransform().Position();
    const Vector3 away = (own - Vector3(eye.x, own.y, eye.z)).Normalized();
    // Right above or below the camera there is no horizontal direction: keep the last one.
    if (away.SqrMagnitude() > 0) {
        transform.SetForward(away);
    }
}
