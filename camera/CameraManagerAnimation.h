#pragma once

#include <string>

#include "bus/Interfaces.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class Animator;
class SceneObject;

// Moves and turns the camera rig toward the pose the vantage points stream: a forced pose lands
// at once, an unforced one is approached by the fraction frame time x speed of the way each frame.
// Only the axes whose MoveAlong flag is set follow the destination.
class CameraManagerAnimation : public Component,
                               public TARVListener,
                               public Assets::Scripts::Interfaces::ICameraMoveTo,
                               public Assets::Scripts::Interfaces::ICameraRotation,
                               public Assets::Scripts::Interfaces::ICameraSetAnimatorState,
                               public Assets::Scripts::Interfaces::IGlobalDestroy,
                               public Assets::Scripts::Interfaces::IGamePause {
public:
    Ref<SceneObject> CameraParent;
    // The rig stands at destination - offset.
    Vector3 OffsetFromDestination;
    float Speed = 2;
    bool MoveAlongX = true;
    bool MoveAlongY = true;
    bool MoveAlongZ = true;
    bool AnimationStateChanged = true;

    Vector3 Destination() const { return _destination; }
    Quaternion TargetRotation() const { return _rotation; }
    float CurrentSpeed() const { return _currentSpeed; }

    void I_CameraMoveTo(const TARVPayload& data) override;
    void I_CameraRotation(const TARVPayload& data) override;
    void I_CameraSetAnimatorState(const TARVPayload& data) override;
    void I_GlobalDestroy(const TARVPayload& data) override;
    void I_GamePause(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::ICameraMoveTo, Assets::Scripts::Interfaces::ICameraRotation,
                  Assets::Scripts::Interfaces::ICameraSetAnimatorState,
                  Assets::Scripts::Interfaces::IGlobalDestroy, Assets::Scripts::Interfaces::IGamePause>(this);
    }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

private:
    float _currentSpeed = 0;
    Vector3 _destination;
    // The reset value is the identity: an all-zero quaternion has no direction to turn toward.
    Quaternion _rotation;
    Ref<Animator> _animator;
    std::string _animatorStateName = "State";
    std::string _animatorPlayGameName = "GamePlaying";
};
