#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

// A camera's place and facing in the world.
struct CameraPose {
    Vector3 Position;
    Quaternion Rotation;
};

// The replay viewer's look round the tower, taken from the camera the race placed: turned Yaw
// degrees about the tower's upright axis, raised Raise degrees about the point the camera looks at
// (negative: lowered) and Zoom times as far from it. All zero and one: the race's own camera.
struct FreeLook {
    static constexpr float LowestElevation = -30.0f;
    static constexpr float HighestElevation = 80.0f;
    static constexpr float NearestZoom = 0.3f;
    static constexpr float FarthestZoom = 4.0f;

    float Yaw = 0;
    float Raise = 0;
    float Zoom = 1;

    bool IsRaceCamera() const { return Yaw == 0 && Raise == 0 && Zoom == 1; }
    void Reset() { *this = FreeLook(); }
    // A drag of the view: degrees round the axis and up; the yaw kept within a turn.
    void Turn(float degrees, float raise);
    // Nearer (factor below 1) or farther, within the zoom's limits.
    void ZoomBy(float factor);

    // The view from race, focused on focus, round the upright axis through axisPoint. The view's
    // elevation above the focus stays between LowestElevation and HighestElevation; Raise is held
    // to what it could give there.
    CameraPose Apply(const CameraPose& race, const Vector3& axisPoint, const Vector3& focus);
};
