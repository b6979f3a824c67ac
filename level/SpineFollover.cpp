#include "level/SpineFollover.h"

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"

void SpineFollover::Update() {
    SceneObject* target = previewLadder.Get();
    if (!target) {
        GetScene().Destroy(GetObject());
        return;
    }
    Transform& self = GetTransform();
    const Transform& followed = target->GetTransform();
    const float dt = Time::DeltaTime();
    const Vector3 position = self.Position();
    const Vector3 anchor = followed.Position();
    if (isFirst) {
        const Vector3 goal =
            anchor + followed.Forward() * offset.z + followed.Right() * offset.x + followed.Up() * offset.y;
        // moveTime is the share of the way closed in each thirtieth of a second, whatever the frame
        // rate: the same trail at 30, 60 or 3 frames a second.
        const float keep = 1.0f - Mathf::Clamp01(moveTime);
        const float t = 1.0f - std::pow(keep, dt * ReferenceFrameRate);
        self.SetPosition(position + (goal - position) * t);
    } else {
        const Vector3 goal = anchor + offset;
        const float t = Mathf::Clamp01(moveTime * dt);
        self.SetPosition({position.x + (goal.x - position.x) * t, anchor.y + offset.y,
                          position.z + (goal.z - position.z) * t});
    }
    self.SetRotation(Quaternion::Slerp(self.Rotation(), followed.Rotation(), Mathf::Clamp01(dt * 10.0f)));
}
