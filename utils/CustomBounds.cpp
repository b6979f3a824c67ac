/*
 * Works on WorldBounds one axis at a time, keeping no other state.
 */
#include "utils/CustomBounds.h"

#include "platform/core/Mathf.h"

// A position already inside comes back unchanged; one outside lands on the box's surface.
Vector3 CustomBounds::ClampPositionInBounds(const Vector3& position) const {
    const Vector3 min = WorldBounds.Min();
    const Vector3 max = WorldBounds.Max();
    return {Mathf::Clamp(position.x, min.x, max.x), Mathf::Clamp(position.y, min.y, max.y),
            Mathf::Clamp(position.z, min.z, max.z)};
}

Vector3 CustomBounds::NormalizedValueToBoundPosition(const Vector2& point, WorldPlane) const {
    const Vector3 size = WorldBounds.Size();
    return {point.x * size.x, point.y * size.z, 0.0f};
}
