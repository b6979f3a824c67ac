/*
 * Keeps the viewer's yaw, raise and zoom and lays them over the race's camera: Apply tilts and
 * scales about the focus first, then turns the result about the upright axis.
 */
#include "app/FreeLook.h"

#include <algorithm>
#include <cmath>

void FreeLook::Turn(float degrees, float raise) {
    Yaw = std::fmod(Yaw + degrees, 360.0f);
    // Beyond the whole range of elevations a raise gives nothing more.
    const float span = HighestElevation - LowestElevation;
    Raise = std::clamp(Raise + raise, -span, span);
}

void FreeLook::ZoomBy(float factor) {
    Zoom = std::clamp(Zoom * factor, NearestZoom, FarthestZoom);
}

CameraPose FreeLook::Apply(const CameraPose& race, const Vector3& axisPoint, const Vector3& focus) {
    CameraPose view = race;
    const Vector3 fromFocus = race.Position - focus;
    const Vector3 level(fromFocus.x, 0, fromFocus.z);
    const float flat = level.Magnitude();
    // Straight above or below the focus there is no level direction, hence no axis to tilt about,
    // so only the zoom applies.
    if (fromFocus.Magnitude() > 1e-4f && flat > 1e-4f) {
        const float elevation = std::atan2(fromFocus.y, flat) * Mathf::Rad2Deg;
        // Stores the usable part: at elevation 20, a Raise of 100 becomes 60, so a drag back acts
        // at once.
        Raise = std::clamp(elevation + Raise, LowestElevation, HighestElevation) - elevation;
        const Quaternion raise = Quaternion::AngleAxis(Raise, Vector3::Cross(level, Vector3::Up()));
        view.Position = focus + raise * fromFocus * Zoom;
        view.Rotation = raise * race.Rotation;
    } else {
        view.Position = focus + fromFocus * Zoom;
    }
    const Quaternion turn = Quaternion::AngleAxis(Yaw, Vector3::Up());
    const Vector3 axis(axisPoint.x, 0, axisPoint.z);
    view.Position = axis + turn * (view.Position - axis);
    view.Rotation = turn * view.Rotation;
    return view;
}
