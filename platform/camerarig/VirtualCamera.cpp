/*
 * Keeps a shared list of enabled cameras, from which Live picks one, and works out where each
 * camera should stand and look. OnEnable and OnDisable maintain the list. UpdatePose places the
 * camera first, rigidly or damped towards the follow target, and then aims it from the place it
 * has reached. The live camera is updated by the brain and the others by their own LateUpdate.
 */
#include "platform/camerarig/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"

namespace {

std::vector<VirtualCamera*>& Enabled() {
    static std::vector<VirtualCamera*> cameras;
    return cameras;
}

// Only ever counts up, so a camera enabled again gets a higher number than those enabled before it
// and wins ties of Priority.
unsigned long gEnableCounter = 0;

// Does nothing when the camera is not listed, so the destructor can call it after OnDisable
// already has.
void Forget(VirtualCamera* camera) {
    auto& cameras = Enabled();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), camera), cameras.end());
}

}  // namespace

VirtualCamera::~VirtualCamera() {
    Forget(this);
}

void VirtualCamera::OnEnable() {
    _enableOrder = ++gEnableCounter;
    // Makes the next UpdatePose jump straight to the follow target instead of gliding in from a
    // stale position.
    _hasPose = false;
    Enabled().push_back(this);
}

void VirtualCamera::LateUpdate() {
    // The brain moves the live one itself.
    if (Live() != this) {
        UpdatePose(Time::DeltaTime());
    }
}

void VirtualCamera::OnDisable() {
    Forget(this);
}

VirtualCamera* VirtualCamera::Live() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* camera : Enabled()) {
        const SceneObject& object = camera->GetObject();
        // The list alone is not enough: an object that is inactive or about to be destroyed can
        // still have its camera in it.
        if (!object.ActiveInHierarchy() || object.IsPendingDestroy() || camera->IsPendingDestroy()) {
            continue;
        }
        if (!best || camera->Priority > best->Priority ||
            (camera->Priority == best->Priority && camera->_enableOrder > best->_enableOrder)) {
            best = camera;
        }
    }
    return best;
}

Vector3 VirtualCamera::WantedPosition(const Vector3& target) const {
    if (!FollowAroundAxis) {
        return target + FollowOffset;
    }
    Vector3 outward(target.x - FollowAxisPoint.x, 0, target.z - FollowAxisPoint.z);
    // On the axis itself there is no outward direction: take the axis frame's own +z.
    outward = outward.SqrMagnitude() > 1e-10f ? outward.Normalized() : Vector3(0, 0, 1);
    // Right as seen by a camera outside looking back at the axis.
    const Vector3 right = Vector3::Cross(outward, Vector3(0, 1, 0));
    // With the axis at the origin, a target at (0, 0, 5) has outward (0, 0, 1) and right (-1, 0,
    // 0), so an offset of (2, 1, 3) gives (-2, 1, 8).
    return target + right * FollowOffset.x + Vector3(0, FollowOffset.y, 0) + outward * FollowOffset.z;
}

Vector3 VirtualCamera::DampedPosition(const Vector3& current, const Vector3& wanted, float t) const {
    if (!FollowAroundAxis) {
        return current + (wanted - current) * t;
    }
    // Angle, distance and height about the axis close separately, so the camera keeps its
    // distance from the axis while it swings, and crossing the angle's wrap is no jump.
    const Vector3 from = current - FollowAxisPoint;
    const Vector3 to = wanted - FollowAxisPoint;
    const float fromRadius = std::sqrt(from.x * from.x + from.z * from.z);
    const float toRadius = std::sqrt(to.x * to.x + to.z * to.z);
    // On the axis the angle means nothing, so the gap is closed in a straight line.
    if (fromRadius < 1e-5f || toRadius < 1e-5f) {
        return current + (wanted - current) * t;
    }
    const float fromAngle = std::atan2(from.x, from.z);
    float turn = std::atan2(to.x, to.z) - fromAngle;
    // Brings the turn into -PI..PI: from 170 to -170 degrees the plain difference is -340, which
    // becomes 20.
    turn = std::remainder(turn, 2 * Mathf::PI);
    const float angle = fromAngle + turn * t;
    const float radius = fromRadius + (toRadius - fromRadius) * t;
    // atan2 was given x before z, so the angle starts at +z and sine belongs to x, cosine to z.
    return FollowAxisPoint +
           Vector3(std::sin(angle) * radius, from.y + (to.y - from.y) * t, std::cos(angle) * radius);
}

// Before the first follow update the transform does not hold the pose yet, so the undamped place
// is computed; afterwards the transform is the damped result.
Vector3 VirtualCamera::PosePosition() const {
    if (const SceneObject* target = Follow.Get(); target && !_hasPose) {
        return WantedPosition(target->GetTransform().Position());
    }
    return GetTransform().Position();
}

Quaternion VirtualCamera::PoseRotation() const {
    if (const SceneObject* target = LookAt.Get()) {
        const Vector3 direction = target->GetTransform().Position() + LookAtOffset - PosePosition();
        // Standing on the target leaves no direction: keep the last one.
        if (direction.SqrMagnitude() > 1e-10f) {
            return Quaternion::LookRotation(direction);
        }
    }
    return GetTransform().Rotation();
}

void VirtualCamera::UpdatePose(float deltaTime) {
    Transform& transform = GetTransform();
    if (const SceneObject* target = Follow.Get()) {
        const Vector3 wanted = WantedPosition(target->GetTransform().Position());
        if (!_hasPose || FollowDamping <= 0) {
            transform.SetPosition(wanted);
        } else {
            // A step as long as FollowDamping closes 1 - 1/e, about 63%, of the gap. The
            // exponential makes two half steps close as much as one whole step when the target is
            // still, so the frame rate does not matter. A deltaTime of 0 moves nothing.
            const float t = 1.0f - std::exp(-Mathf::Max(deltaTime, 0.0f) / FollowDamping);
            const Vector3 current = transform.Position();
            transform.SetPosition(DampedPosition(current, wanted, t));
        }
        // Set only while following, so a camera that gains its first target later still jumps to
        // it.
        _hasPose = true;
    }
    // Must come after the move, because PoseRotation aims from the position just set.
    transform.SetRotation(PoseRotation());
}
