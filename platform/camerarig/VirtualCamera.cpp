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

unsigned long gEnableCounter = 0;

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

Vector3 VirtualCamera::PosePosition() const {
    if (const SceneObject* target = Follow.Get(); target && !_hasPose) {
        return target->GetTransform().Position() + FollowOffset;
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
        const Vector3 wanted = target->GetTransform().Position() + FollowOffset;
        if (!_hasPose || FollowDamping <= 0) {
            transform.SetPosition(wanted);
        } else {
            const float t = 1.0f - std::exp(-Mathf::Max(deltaTime, 0.0f) / FollowDamping);
            const Vector3 current = transform.Position();
            transform.SetPosition(current + (wanted - current) * t);
        }
        _hasPose = true;
    }
    transform.SetRotation(PoseRotation());
}
