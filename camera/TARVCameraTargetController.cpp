/*
 * A switch message decides whether this point is active, and an active point sends its pose over
 * the bus from Update. SendPose serves both the first send of a switch and the streaming, and
 * reads the transforms afresh, so a moving point or target is followed.
 */
#include "camera/TARVCameraTargetController.h"

#include <memory>

#include "bus/TARV.h"
#include "messages/CameraMessages.h"
#include "platform/scene/SceneObject.h"

using namespace Assets::Scripts::Interfaces;

void TARVCameraTargetController::Awake() {
    TARV::AddAllInterfaceListeners(*this);
}

void TARVCameraTargetController::OnDestroy() {
    TARV::RemoveAllInterfaceListeners(*this);
}

void TARVCameraTargetController::I_SetCameraTargetController(const TARVPayload& data) {
    const auto* message = PayloadAs<SetCameraTargetController_Message>(data);
    if (!message) {
        return;
    }
    if (message->CameraTarget != CameraTarget) {
        _isActive = false;
        return;
    }
    // A repeated switch to the same tag comes through here again, so a forced one sends a forced
    // pose even when the point is already active.
    SendPose(message->Force);
    _isActive = true;
}

void TARVCameraTargetController::Update() {
    if (_isActive) {
        SendPose(false);
    }
}

void TARVCameraTargetController::SendPose(bool force) {
    const Transform& transform = GetTransform();
    const Vector3 position = transform.Position();
    Vector3 direction = transform.Forward();
    if (const SceneObject* target = Target.Get(); UseCameraTarget && target) {
        direction = (target->GetTransform().Position() - position).Normalized();
    }
    TARV::Emit(std::make_shared<CameraMoveTo_Message>(position, CameraSpeed, force));
    TARV::Emit(std::make_shared<CameraRotation_Message>(Quaternion::LookRotation(direction), force));
}
