#pragma once

#include <cstdint>

#include "platform/core/Bounds.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

// A box set in the scene that positions can be clamped into. World units.
class CustomBounds : public Component {
public:
    enum class WorldPlane : int32_t { xy = 0, xz = 1, yz = 2 };

    Bounds WorldBounds;

    // position with each coordinate clamped to the box's extent on its axis.
    Vector3 ClampPositionInBounds(const Vector3& position) const;
    // (point.x × size.x, point.y × size.z, 0) for the box's size; worldPlane is accepted but does
    // not change the result.
    Vector3 NormalizedValueToBoundPosition(const Vector2& point, WorldPlane worldPlane) const;
};
