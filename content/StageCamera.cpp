#include "content/StageCamera.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"

void StageCamera::Frame(float radius, Vector3& position, Vector3& target) {
    // Far enough out that a wide tower's curve reads, close enough that the characters at the
    // foot (about 0.9 m tall) stay a readable size; looking a little up the wall.
    const float distance = 4.5f + radius * 0.55f;
    target = Vector3(0, 2.6f, radius);
    position = Vector3(0, 1.4f, radius + distance);
}

void StageCamera::LateUpdate() {
    float radius = DefaultRadius;
    float height = 0;
    if (TowerSize && TowerSize(radius, height)) {
        radius = std::max(radius, 0.5f);
    } else {
        radius = DefaultRadius;
    }
    Vector3 position;
    Vector3 target;
    Frame(radius, position, target);
    Transform& transform = GetTransform();
    transform.SetPosition(position);
    transform.LookAt(target);
}
