/*
 * Extends the base entity with replies that depend on where its object stands in the scene. Each
 * handler filters by address, reads the transform's position at that moment, and emits a new
 * event: a completed camera move, a screen point or a world point. The sender chooses the event
 * for the two position replies.
 */
#include "entities/TARVGOEntity.h"

#include "messages/EntityMessages.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"

using namespace Assets::Scripts::Interfaces;

namespace Assets::Scripts::Manager {

void TARVGOEntity::GetInterfaceListeners(TARVListenerTable& table) {
    TARVEntity::GetInterfaceListeners(table);
    table.Add<ICameraMoveToEntity, IEntityThrowUIPositionEvent, IEntityThrowPositionEvent>(this);
}

void TARVGOEntity::I_CameraMoveToEntity(const TARVPayload& data) {
    auto* message = Addressed<CameraMoveToEntity_Message>(data);
    if (!message || !message->CameraMoveTo_Message) {
        return;
    }
    const Vector3 position = GetTransform().Position();
    // A reference into the record emitted below, so a flagged axis is an offset from the object
    // and an unflagged one stays absolute. With the object at x = 5 and OverrideX set, an end x of
    // 2 becomes 7; sending the same record again would make it 12.
    Vector3& end = message->CameraMoveTo_Message->EndPosition;
    if (message->OverrideX) {
        end.x += position.x;
    }
    if (message->OverrideY) {
        end.y += position.y;
    }
    if (message->OverrideZ) {
        end.z += position.z;
    }
    TARV::Emit(TARV::Events::CameraMoveTo, message->CameraMoveTo_Message);
}

void TARVGOEntity::I_EntityThrowUIPositionEvent(const TARVPayload& data) {
    auto* message = Addressed<EntityThrowUIPositionEvent_Message>(data);
    Camera* camera = Camera::Main();
    if (!message || !camera) {
        return;
    }
    TARV::Emit(message->EventToThrow,
               std::make_shared<PositionRecord>(camera->WorldToScreenPoint(GetTransform().Position())));
}

void TARVGOEntity::I_EntityThrowPositionEvent(const TARVPayload& data) {
    if (auto* message = Addressed<EntityThrowPositionEvent_Message>(data)) {
        TARV::Emit(message->EventToThrow, std::make_shared<PositionRecord>(GetTransform().Position()));
    }
}

}  // namespace Assets::Scripts::Manager
