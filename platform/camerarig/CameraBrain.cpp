/*
 * Each step picks the live virtual camera, has it update its own pose, and then either copies that
 * pose or eases towards it from the last output. The result is kept in the brain and written to
 * the main camera if there is one. The pose must be updated before it is read, or the output would
 * lag a frame behind the targets.
 */
#include "platform/camerarig/CameraBrain.h"

#include "platform/camerarig/VirtualCamera.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"

void CameraBrain::LateUpdate() {
    ManualUpdate(Time::DeltaTime());
}

void CameraBrain::ManualUpdate(float deltaTime) {
    VirtualCamera* live = VirtualCamera::Live();
    if (!live) {
        // Nothing asks for a pose: the camera stays where it was.
        _live = nullptr;
        // With _live cleared, the next live camera counts as a switch, even if it is the same one,
        // and can blend from the kept output.
        return;
    }
    const bool switched = live != _live.Get();
    live->UpdatePose(deltaTime);
    const Vector3 target = live->GetTransform().Position();
    const Quaternion targetRotation = live->GetTransform().Rotation();
    // Taken on every step, so one request causes one cut and is not left over for a later switch.
    const bool cut = live->TakeCutRequest();
    if (switched) {
        _live = live;
        if (cut || !_hasOutput || DefaultBlend <= 0) {
            _blendDuration = 0;
        } else {
            // Starts from the last output rather than the old camera's pose, so a switch in the
            // middle of a blend does not jump.
            _blendFromPosition = _position;
            _blendFromRotation = _rotation;
            _blendElapsed = 0;
            _blendDuration = DefaultBlend;
        }
    } else if (cut) {
        // A zero duration makes IsBlending false, which ends a running blend at once.
        _blendDuration = 0;
    }

    if (IsBlending()) {
        _blendElapsed += Mathf::Max(deltaTime, 0.0f);
        const float t = Mathf::SmoothStep(0.0f, 1.0f, _blendElapsed / _blendDuration);
        _position = Vector3::Lerp(_blendFromPosition, target, t);
        _rotation = Quaternion::Slerp(_blendFromRotation, targetRotation, t);
    } else {
        _position = target;
        _rotation = targetRotation;
    }
    _hasOutput = true;

    if (Camera* main = Camera::Main()) {
        Transform& transform = main->GetTransform();
        transform.SetPosition(_position);
        transform.SetRotation(_rotation);
        // The field of view is not blended: it changes in full on the step that switches cameras.
        main->FieldOfView = live->FieldOfView;
    }
}
