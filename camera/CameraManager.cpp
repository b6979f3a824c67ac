/*
 * Steers the main camera in two halves: a bus message sets the targets, or jumps at once when the
 * move is forced, and Update eases toward them frame by frame. The manager itself glides to
 * _overridePos, while LookAtPos is the point it faces and closes in on. Awake has to run first, as
 * it fetches the camera and registers the handler. Update glides, closes the depth, turns and
 * zooms in that order, each step working from the position left by the moves before it.
 */
#include "camera/CameraManager.h"

#include "bus/TARV.h"
#include "messages/CameraMessages.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"

using namespace Assets::Scripts::Interfaces;

void CameraManager::Awake() {
    _cameraComponent = Camera::Main();
    _oldPosition = GetTransform().Position();
    _overridePos = Vector3::Zero();
    TARV::AddAllInterfaceListeners(*this);
}

void CameraManager::OnDestroy() {
    // A destroyed manager left on the bus would be called through a dangling pointer.
    Dispose();
}

void CameraManager::Dispose() {
    TARV::RemoveAllInterfaceListeners(*this);
}

void CameraManager::I_CameraMoveTo(const TARVPayload& data) {
    const auto* message = PayloadAs<CameraMoveTo_Message>(data);
    if (!message) {
        return;
    }
    Transform& transform = GetTransform();
    // Starting from the current position makes an axis without an override hold where it is now,
    // not at an earlier message's target.
    _overridePos = transform.Position();
    if (message->OverrideXOffset) {
        _overridePos.x = message->OverrideOffsetValue.x;
    }
    if (message->OverrideYOffset) {
        _overridePos.y = message->OverrideOffsetValue.y;
    }
    if (message->OverrideZOffset) {
        _overridePos.z = message->OverrideOffsetValue.z;
    }
    if (message->ForceMove) {
        LookAtPos = message->EndPosition;
        transform.SetPosition(message->EndPosition + OffsetPosition);
        if (Camera* camera = _cameraComponent.Get()) {
            // Read after the manager has jumped: the camera is its child, so its world position
            // has moved too.
            Transform& view = camera->GetTransform();
            view.SetForward((LookAtPos - view.Position()).Normalized());
        }
        return;
    }
    // These offsets persist: an axis not overridden keeps the value an earlier message gave it.
    if (message->OverrideXOffsetView) {
        OffsetViewPosition.x = message->OverrideOffsetViewValue.x;
    }
    if (message->OverrideYOffsetView) {
        OffsetViewPosition.y = message->OverrideOffsetViewValue.y;
    }
    if (message->OverrideZOffsetView) {
        OffsetViewPosition.z = message->OverrideOffsetViewValue.z;
    }
    LookAtPos = message->EndPosition + OffsetViewPosition;
}

void CameraManager::Update() {
    const float dt = Time::DeltaTime();
    Transform& transform = GetTransform();
    Vector3 position = transform.Position();
    if (Vector3::Distance(_overridePos, position) > 0.1f) {
        // Covers a share of the remaining gap, 6% at dt 0.02, so the glide slows as it nears the
        // target.
        position += (_overridePos - position) * (dt * 3);
        transform.SetPosition(position);
    }

    // Close in on the look-at depth until ClosetZoom away; never back off.
    const float dz = Mathf::Abs(LookAtPos.z - position.z);
    if (dz - ClosetZoom > 0.1f) {
        // The step shrinks with the excess depth: 30 away with ClosetZoom 20, MoveSpeed 1 and dt
        // 0.02 moves 0.2.
        position.z += Mathf::Sign(LookAtPos.z - position.z) * MoveSpeed * dt * (dz - ClosetZoom);
        transform.SetPosition(position);
    }

    const Vector3 direction = (LookAtPos - position).Normalized();
    Camera* camera = _cameraComponent.Get();
    if (camera) {
        Transform& view = camera->GetTransform();
        const Vector3 forward = view.Forward();
        if (Vector3::Distance(forward, direction) > 0.01f) {
            view.SetForward((forward + direction * (dt * RotationSpeed)).Normalized());
        }
        // The zoom reads a speed; a frame without time has none and moves nothing.
        if (dt > 0) {
            // With MaxSpeed 10, standing still gives 10, moving at 6 gives 4, and moving at 15
            // gives -5, which points the zoom backwards.
            const float speed = MaxSpeed - Vector3::Distance(position, _oldPosition) / dt;
            Vector3 zoom = direction * speed;
            if (zoom.Magnitude() > FarestLength) {
                zoom = zoom.Normalized() * FarestLength;
            }
            // Near MaxSpeed the vector almost vanishes; a length of 1 along the view replaces it.
            if (zoom.Magnitude() < 1) {
                zoom = direction;
            }
            const Vector3 local = view.LocalPosition();
            if (Vector3::Distance(local, zoom) > 0.1f) {
                view.SetLocalPosition(local + (zoom - local) * (ZoomSpeed * dt));
            }
        }
    }
    // Stored after this frame's moves, so the next speed is measured from where the manager ended
    // up.
    _oldPosition = position;
}
