#pragma once

#include "platform/core/Vector3.h"

// Framing of the tower from its start side (+z): the characters at its foot and the lower part of
// the tower above them. The menu view stands where this puts it.
struct StageCamera {
    // Where the camera stands and a point it looks at, for a tower of that radius seen with that
    // aspect (width over height) and vertical field of view (degrees).
    static void Frame(float radius, float aspect, float fieldOfView, Vector3& position, Vector3& target);
};
