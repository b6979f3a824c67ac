#pragma once

#include "bus/Interfaces.h"
#include "messages/CameraTargerEnum.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class SceneObject;

// A vantage point. When the camera target switches to its tag it sends its pose (position and
// look rotation) with the switch's force, and then streams it unforced every frame until another
// tag is chosen. Several points with one tag all stream.
class TARVCameraTargetController : public Component,
                                   public TARVListener,
                                   public Assets::Scripts::Interfaces::ISetCameraTargetController {
public:
    CameraTargerEnum CameraTarget = CameraTargerEnum::MainMenu;
    // Speed sent with the pose; 0 or less means the rig's own speed.
    float CameraSpeed = -1;
    // Look at Target instead of along the point's own forward.
    bool UseCameraTarget = false;
    Ref<SceneObject> Target;

    bool IsActive() const { return _isActive; }

    void I_SetCameraTargetController(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::ISetCameraTargetController>(this);
    }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void SendPose(bool force);

    bool _isActive = false;
};
