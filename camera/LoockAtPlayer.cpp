/*
 * Turns its object on each bus message that carries the player's forward and left directions,
 * between registration in Awake and removal in OnDestroy.
 */
#include "camera/LoockAtPlayer.h"

#include "bus/TARV.h"
#include "messages/CameraMessages.h"
#include "platform/scene/SceneObject.h"

using namespace Assets::Scripts::Interfaces;

void LoockAtPlayer::Awake() {
    TARV::AddAllInterfaceListeners(*this);
}

void LoockAtPlayer::OnDestroy() {
    TARV::RemoveAllInterfaceListeners(*this);
}

void LoockAtPlayer::I_SetPlayerDirectionToLoock(const TARVPayload& data) {
    const auto* message = PayloadAs<SetPlayerDirectionToLoock_Message>(data);
    if (!message) {
        return;
    }
    // Forward (0, 0, 1) and left (-1, 0, 0) give about (0.71, 0, -0.71), the opposite of the
    // diagonal between them.
    const Vector3 direction = -(message->DirectionForward + message->DirectionLeft).Normalized();
    // Opposite directions cancel out: no way to face, so the object keeps its heading.
    if (direction.SqrMagnitude() > 0) {
        GetTransform().SetForward(direction);
    }
}

void LoockAtPlayer::I_GlobalDestroy(const TARVPayload& data) {
    (void)data;
}
