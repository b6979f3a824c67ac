#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class VirtualCamera;

// Drives Camera::Main() from the live virtual camera, after every other component's LateUpdate
// has moved the targets. When the live camera changes, the output blends from where it was to
// the new camera's (moving) pose over DefaultBlend seconds with an ease in and out; it cuts when
// the new camera asked for a cut, on the first live camera, and when DefaultBlend is 0 or less.
// The output pose is kept even without a main camera, so a headless run can read it.
class CameraBrain : public Component {
public:
    float DefaultBlend = 0.5f;

    VirtualCamera* ActiveCamera() const { return _live.Get(); }
    bool IsBlending() const { return _blendDuration > 0 && _blendElapsed < _blendDuration; }
    Vector3 OutputPosition() const { return _position; }
    Quaternion OutputRotation() const { return _rotation; }

    // One step of deltaTime seconds: what LateUpdate does each frame.
    void ManualUpdate(float deltaTime);

protected:
    void LateUpdate() override;

private:
    Ref<VirtualCamera> _live;
    bool _hasOutput = false;
    Vector3 _position;
    Quaternion _rotation;
    Vector3 _blendFromPosition;
    Quaternion _blendFromRotation;
    float _blendElapsed = 0;
    float _blendDuration = 0;
};
