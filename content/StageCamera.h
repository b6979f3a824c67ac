#pragma once

#include <functional>

#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

// Holds the main camera on the start side of the tower (+z), framing its foot: the characters at
// the start and the lower part of the tower above them. Follows the tower's size as levels are
// built. Stands in for the camera rig.
class StageCamera : public Component {
public:
    // Radius and height of the tower standing now, in metres; false when none stands.
    std::function<bool(float& radius, float& height)> TowerSize;
    // Used while no tower stands.
    float DefaultRadius = 2.0f;

    // Where the camera stands and a point it looks at, for a tower of that radius seen with that
    // aspect (width over height) and vertical field of view (degrees).
    static void Frame(float radius, float aspect, float fieldOfView, Vector3& position, Vector3& target);

protected:
    void LateUpdate() override;
};
