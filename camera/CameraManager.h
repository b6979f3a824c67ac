#pragma once

#include "bus/Interfaces.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class Camera;

// A camera mover that keeps the main camera (a child of this object) looking at a point, closes
// in on the point's depth until ClosetZoom away, and zooms the camera out along the view while the
// manager moves fast. The point comes from the same movement messages as the rig's.
class CameraManager : public Component,
                      public TARVListener,
                      public Assets::Scripts::Interfaces::ICameraMoveTo {
public:
    Vector3 OffsetPosition;
    Vector3 OffsetViewPosition;
    float ClosetZoom = 20;
    float FarestZoom = 30;
    float MaxSpeed = 10;
    float FarestLength = 10;
    float MoveSpeed = 1;
    float RotationSpeed = 1;
    float ZoomSpeed = 2;
    Vector3 LookAtPos;

    Vector3 OverridePosition() const { return _overridePos; }

    // Stops listening to the bus; also done when the manager is destroyed.
    void Dispose();

    void I_CameraMoveTo(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::ICameraMoveTo>(this);
    }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    Ref<Camera> _cameraComponent;
    Vector3 _oldPosition;
    Vector3 _overridePos;
    Vector3 _customOffset;
};
