/*
 * Bus messages set a goal pose and Update brings the rig to it frame by frame. The handlers store
 * the goal in _destination and _rotation, and a forced message also writes the rig at once, so
 * Update finds that part already in place. Awake registers for the messages and OnDestroy takes
 * the registration back, so a handler can run before Start has.
 */
#include "camera/CameraManagerAnimation.h"

#include "bus/TARV.h"
#include "messages/CameraMessages.h"
#include "platform/animation/Animator.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"

using namespace Assets::Scripts::Interfaces;

void CameraManagerAnimation::Awake() {
    _currentSpeed = Speed;
    TARV::AddAllInterfaceListeners(*this);
}

void CameraManagerAnimation::Start() {
    // A state message that comes before this line has run resets the goal but finds no animator to
    // pass the state to.
    _animator = GetComponent<Animator>();
}

void CameraManagerAnimation::OnDestroy() {
    TARV::RemoveAllInterfaceListeners(*this);
}

void CameraManagerAnimation::I_CameraMoveTo(const TARVPayload& data) {
    const auto* message = PayloadAs<CameraMoveTo_Message>(data);
    if (!message) {
        return;
    }
    AnimationStateChanged = false;
    _destination = message->EndPosition;
    // A forced move writes all three axes; the MoveAlong flags count only in Update.
    if (SceneObject* rig = CameraParent.Get(); rig && message->ForceMove) {
        rig->GetTransform().SetPosition(_destination - OffsetFromDestination);
    }
    // A sender without a speed of its own passes 0 or less: -1 gives Speed, while 5 is used as it
    // is.
    _currentSpeed = message->MoveSpeed > 0 ? message->MoveSpeed : Speed;
}

void CameraManagerAnimation::I_CameraRotation(const TARVPayload& data) {
    const auto* message = PayloadAs<CameraRotation_Message>(data);
    if (!message) {
        return;
    }
    _rotation = message->Rotation;
    if (SceneObject* rig = CameraParent.Get(); rig && message->Force) {
        rig->GetTransform().SetRotation(_rotation);
    }
}

void CameraManagerAnimation::I_CameraSetAnimatorState(const TARVPayload& data) {
    const auto* message = PayloadAs<CameraSetAnimatorState_Message>(data);
    if (!message) {
        return;
    }
    AnimationStateChanged = true;
    _rotation = Quaternion::Identity();
    _destination = Vector3::Zero();
    if (Animator* animator = _animator.Get()) {
        animator->SetInteger(_animatorStateName, message->State);
    }
}

void CameraManagerAnimation::I_GlobalDestroy(const TARVPayload& data) {
    (void)data;
    AnimationStateChanged = true;
    _rotation = Quaternion::Identity();
    _destination = Vector3::Zero();
    if (SceneObject* rig = CameraParent.Get()) {
        rig->GetTransform().SetRotation(Quaternion::Identity());
        rig->GetTransform().SetPosition(Vector3::Zero());
    }
}

void CameraManagerAnimation::I_GamePause(const TARVPayload& data) {
    (void)data;
}

void CameraManagerAnimation::Update() {
    SceneObject* rig = CameraParent.Get();
    if (!rig) {
        return;
    }
    Transform& transform = rig->GetTransform();
    const Vector3 current = transform.Position();
    const Vector3 goal = _destination - OffsetFromDestination;
    const Vector3 target(MoveAlongX ? goal.x : current.x, MoveAlongY ? goal.y : current.y,
                         MoveAlongZ ? goal.z : current.z);
    if (current == goal && transform.Rotation() == _rotation) {
        return;
    }
    // The share of the remaining way covered this frame: speed 2 and a 0.02 s frame give 0.04. The
    // clamp makes a frame of 0.5 s or longer land on the goal rather than overshoot it.
    const float t = Mathf::Clamp01(Time::DeltaTime() * _currentSpeed);
    // A share of what is left never quite arrives, so the last 0.01 is closed in one jump.
    if (Vector3::Distance(current, target) >= 0.01f) {
        transform.SetPosition(Vector3::Lerp(current, target, t));
    } else {
        transform.SetPosition(target);
    }
    const Quaternion rotation = transform.Rotation();
    // Euler triples jump at 360, so a turn that is all but done also counts as arrived.
    if (Vector3::Distance(rotation.EulerAngles(), _rotation.EulerAngles()) < 0.01f ||
        Quaternion::Angle(rotation, _rotation) < 0.01f) {
        transform.SetRotation(_rotation);
    } else {
        transform.SetRotation(Quaternion::Slerp(rotation, _rotation, t));
    }
}
