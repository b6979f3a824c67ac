#pragma once

#include <concepts>

#include "bus/TARVMessageBase.h"
#include "messages/CameraTargerEnum.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

// Camera rig records.
namespace Assets::Scripts::Interfaces {

class CameraMoveTo_Message : public TARVBaseMessage {
public:
    // The force-only form accepts a bool and nothing else, so that (endPosition, 2) or
    // (endPosition, 2.5) pick the speed form instead of being ambiguous.
    template <std::same_as<bool> Flag = bool>
    explicit CameraMoveTo_Message(const Vector3& endPosition, Flag force = false)
        : TARVBaseMessage(TARV::Events::CameraMoveTo), EndPosition(endPosition), ForceMove(force) {}
    CameraMoveTo_Message(const Vector3& endPosition, float moveSpeed, bool force = false)
        : TARVBaseMessage(TARV::Events::CameraMoveTo),
          EndPosition(endPosition),
          ForceMove(force),
          MoveSpeed(moveSpeed) {}

    Vector3 OverrideOffsetViewValue;
    // Replace that coordinate of the rig's view offset with OverrideOffsetViewValue.
    bool OverrideXOffsetView = false;
    bool OverrideYOffsetView = false;
    bool OverrideZOffsetView = false;
    Vector3 OverrideOffsetValue;
    // Replace that coordinate of the rig's target position with OverrideOffsetValue.
    bool OverrideXOffset = false;
    bool OverrideYOffset = false;
    bool OverrideZOffset = false;
    Vector3 EndPosition;
    // Jump at once instead of moving.
    bool ForceMove = false;
    // 0 or less: the rig's own speed.
    float MoveSpeed = -1;
};

class CameraRotation_Message : public TARVBaseMessage {
public:
    explicit CameraRotation_Message(const Quaternion& rotation, bool force = false)
        : TARVBaseMessage(TARV::Events::CameraRotation), Rotation(rotation), Force(force) {}

    Quaternion Rotation;
    bool Force = false;
};

class CameraSetAnimatorState_Message : public TARVRecord {
public:
    explicit CameraSetAnimatorState_Message(int state) : State(state) {}

    int State = 0;
};

class SetCameraTargetController_Message : public TARVBaseMessage {
public:
    SetCameraTargetController_Message(CameraTargerEnum cameraTarget, bool force)
        : TARVBaseMessage(TARV::Events::SetCameraTargetController),
          CameraTarget(cameraTarget),
          Force(force) {}
    explicit SetCameraTargetController_Message(CameraTargerEnum cameraTarget)
        : SetCameraTargetController_Message(cameraTarget, false) {}

    CameraTargerEnum CameraTarget = CameraTargerEnum::MainMenu;
    bool Force = false;
};

class SetPlayerDirectionToLoock_Message : public TARVBaseMessage {
public:
    SetPlayerDirectionToLoock_Message(const Vector3& directionForward, const Vector3& directionLeft)
        : TARVBaseMessage(TARV::Events::SetPlayerDirectionToLoock),
          DirectionForward(directionForward),
          DirectionLeft(directionLeft) {}

    Vector3 DirectionForward;
    Vector3 DirectionLeft;
};

}  // namespace Assets::Scripts::Interfaces
