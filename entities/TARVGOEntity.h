#pragma once

#include "entities/TARVEntity.h"

namespace Assets::Scripts::Manager {

using Assets::Scripts::Entities::Components::TARVEntity;

// An entity on a 3D scene object: it can send the camera to itself and tell where it is.
class TARVGOEntity : public TARVEntity,
                     public Assets::Scripts::Interfaces::ICameraMoveToEntity,
                     public Assets::Scripts::Interfaces::IEntityThrowUIPositionEvent,
                     public Assets::Scripts::Interfaces::IEntityThrowPositionEvent {
public:
    // Adds this object's world position to the flagged axes of the inner move's end position (the
    // inner record is changed in place) and emits the inner move under CameraMoveTo.
    void I_CameraMoveToEntity(const TARVPayload& data) override;
    // Emits EventToThrow with the object's position on screen (x, y in pixels, z the distance from
    // the main camera); nothing without a main camera.
    void I_EntityThrowUIPositionEvent(const TARVPayload& data) override;
    // Emits EventToThrow with the object's world position.
    void I_EntityThrowPositionEvent(const TARVPayload& data) override;

    void GetInterfaceListeners(TARVListenerTable& table) override;
};

}  // namespace Assets::Scripts::Manager
