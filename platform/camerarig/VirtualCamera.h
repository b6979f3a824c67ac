#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class SceneObject;

// A camera placement that does not render: it asks for a pose, and the CameraBrain moves the main
// camera to the pose of the live virtual camera (the enabled one of highest Priority on an active
// object; among equal priorities the one enabled last). With a Follow target the camera stands at
// the target's position + FollowOffset (world axes, or the target's frame around a vertical axis
// when FollowAroundAxis is set), otherwise at its own transform; with a LookAt
// target it looks at the target's position + LookAtOffset, otherwise along its own forward. The
// brain writes the pose back into the camera's own transform each frame, so code that turns or
// moves a following virtual camera sees where it is.
class VirtualCamera : public Component {
public:
    ~VirtualCamera() override;

    int Priority = 10;
    Ref<SceneObject> Follow;
    Ref<SceneObject> LookAt;
    Vector3 FollowOffset;
    Vector3 LookAtOffset;
    // Seconds to close about two thirds of the gap to a moving follow target; 0 keeps it rigid.
    float FollowDamping = 0;
    // Reads FollowOffset in the follow target's frame around the vertical axis through
    // FollowAxisPoint: x along the way round (to the right seen from outside), y up, z outward
    // from the axis through the target. The damped follow then swings round the axis by the short
    // way instead of cutting across it.
    bool FollowAroundAxis = false;
    Vector3 FollowAxisPoint;
    // Vertical, in degrees; the brain copies it to the main camera.
    float FieldOfView = 60;

    // The live virtual camera, or nullptr when none is enabled.
    static VirtualCamera* Live();

    // The next time the brain takes this camera live (or now, if it is live) it cuts instead of
    // blending.
    void RequestCut() { _cutRequested = true; }
    bool CutRequested() const { return _cutRequested; }

    // Moves the camera's own transform to the pose it asks for now, damping the follow by
    // deltaTime. Called by the brain; safe to call by hand (headless tests).
    void UpdatePose(float deltaTime);
    Vector3 PosePosition() const;
    Quaternion PoseRotation() const;

protected:
    // A camera that is not live still tracks its targets, so that code reading its pose (or a
    // later blend into it) sees where it is.
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CameraBrain;
    Vector3 WantedPosition(const Vector3& target) const;
    Vector3 DampedPosition(const Vector3& current, const Vector3& wanted, float t) const;

    bool TakeCutRequest() {
        const bool cut = _cutRequested;
        _cutRequested = false;
        return cut;
    }

    bool _cutRequested = false;
    bool _hasPose = false;
    unsigned long _enableOrder = 0;
};
