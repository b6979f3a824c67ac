#include "content/StageCamera.h"

#include <algorithm>

#include "platform/core/Mathf.h"

void StageCamera::Frame(float radius, float aspect, float fieldOfView, Vector3& position, Vector3& target) {
    // Back far enough that the tower fills about two thirds of the width, with sky on both sides,
    // and, in a wide or square window, no more than half the height, so that the crowd a few steps
    // in front of it is seen whole rather than from up close; high enough to look over them.
    const float halfHeight = Mathf::Tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float halfWidth = halfHeight * std::max(aspect, 0.1f);
    const float distance = std::max({1.45f * radius / halfWidth, 2 * radius / halfHeight, radius + 6.0f});
    const float height = 1.5f + 0.06f * distance;
    position = Vector3(0, height, distance);
    // The foot of the wall on the start side sits 15% above the bottom edge of the view.
    const float toFoot = -Mathf::Atan2(height, distance - radius);
    const float pitch = toFoot + Mathf::Atan(halfHeight * 0.7f);
    target = position + Vector3(0, Mathf::Sin(pitch), -Mathf::Cos(pitch));
}
