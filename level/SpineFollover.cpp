/*
 * Eases a carried ladder copy towards its target once per frame; the lowest copy and the others
 * use different goals and speeds.
 */
#include "level/SpineFollover.h"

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
        // The offset follows the target's own axes here; the other branch adds it in world axes.
        const Vector3 goal =
            anchor + followed.Forward() * offset.z + followed.Right() * offset.x + followed.Up() * offset.y;
        self.SetPosition(position + (goal - position) * Mathf::Clamp01(moveTime));
    } else {
        const Vector3 goal = anchor + offset;
        const float t = Mathf::Clamp01(moveTime * dt);
        // Height is set outright, so only the horizontal part lags and the vertical spacing holds.
        self.SetPosition({position.x + (goal.x - position.x) * t, anchor.y + offset.y,
                          position.z + (goal.z - position.z) * t});
    }
    self.SetRotation(Quaternion::Slerp(self.Rotation(), followed.Rotation(), Mathf::Clamp01(dt * 10.0f)));
}
