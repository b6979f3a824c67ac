#include <gtest/gtest.h>

#include <cmath>

#include "app/FreeLook.h"

namespace {

// A race camera 10 m out from a tower on the origin, 2 m above the point it looks at on the wall.
const Vector3 kFocus(0, 20, -3);
const Vector3 kCamera(0, 22, -13);
CameraPose Race() {
    return {kCamera, Quaternion::LookRotation(kFocus - kCamera)};
}

float Elevation(const Vector3& fromFocus) {
    return std::atan2(fromFocus.y, std::hypot(fromFocus.x, fromFocus.z)) * Mathf::Rad2Deg;
}

// The angle between where the view looks and the way to a point.
float OffCentre(const CameraPose& view, const Vector3& point) {
    const Vector3 forward = view.Rotation * Vector3::Forward();
    const Vector3 to = (point - view.Position).Normalized();
    return std::acos(std::clamp(Vector3::Dot(forward, to), -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

TEST(FreeLookTest, UntouchedItIsTheRaceCamera) {
    FreeLook look;
    EXPECT_TRUE(look.IsRaceCamera());
    const CameraPose view = look.Apply(Race(), {}, kFocus);
    EXPECT_LT(Vector3::Distance(view.Position, kCamera), 1e-4f);
    EXPECT_LT(Quaternion::Angle(view.Rotation, Race().Rotation), 0.1f);
}

// Each way of moving the view keeps what it looks at in the middle of the picture: a turn keeps
// the distance from the tower's axis and the height, a raise the distance from the focus, a zoom
// the direction.
TEST(FreeLookTest, TurnsRaisesAndZoomsKeepTheFocusInView) {
    struct Case {
        const char* What;
        float Yaw, Raise, Zoom;
        float Elevation;  // of the view above the focus, degrees
        float Distance;   // from the focus
    };
    const float elevation = Elevation(kCamera - kFocus);
    const float distance = Vector3::Distance(kCamera, kFocus);
    const Case cases[] = {
        {"a quarter round", 90, 0, 1, elevation, distance},
        {"a little round the other way", -30, 0, 1, elevation, distance},
        {"raised", 0, 30, 1, elevation + 30, distance},
        {"lowered", 0, -20, 1, elevation - 20, distance},
        {"nearer", 0, 0, 0.5f, elevation, distance * 0.5f},
        {"all at once", 200, 25, 2, elevation + 25, distance * 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        FreeLook look;
        look.Turn(c.Yaw, c.Raise);
        look.ZoomBy(c.Zoom);
        const CameraPose view = look.Apply(Race(), {}, kFocus);
        const Quaternion turn = Quaternion::AngleAxis(c.Yaw, Vector3::Up());
        const Vector3 focus = turn * kFocus;
        EXPECT_LT(OffCentre(view, focus), 0.05f);
        EXPECT_NEAR(Elevation(view.Position - focus), c.Elevation, 0.05f);
        EXPECT_NEAR(Vector3::Distance(view.Position, focus), c.Distance, 1e-3f);
        if (c.Raise == 0 && c.Zoom == 1) {
            EXPECT_NEAR(view.Position.y, kCamera.y, 1e-4f);
            EXPECT_NEAR(std::hypot(view.Position.x, view.Position.z), std::hypot(kCamera.x, kCamera.z),
                        1e-3f);
        }
    }
}

// The view never goes over the top or under the focus too far, and a raise past the limit is held
// to it, so turning back acts at once; the zoom stays within its range and the yaw within a turn.
TEST(FreeLookTest, TheLimitsHold) {
    FreeLook look;
    look.Turn(0, 500);
    CameraPose view = look.Apply(Race(), {}, kFocus);
    EXPECT_NEAR(Elevation(view.Position - kFocus), FreeLook::HighestElevation, 0.05f);
    EXPECT_NEAR(look.Raise, FreeLook::HighestElevation - Elevation(kCamera - kFocus), 0.05f);
    look.Turn(0, -10);
    view = look.Apply(Race(), {}, kFocus);
    EXPECT_NEAR(Elevation(view.Position - kFocus), FreeLook::HighestElevation - 10, 0.05f);
    look.Turn(0, -500);
    view = look.Apply(Race(), {}, kFocus);
    EXPECT_NEAR(Elevation(view.Position - kFocus), FreeLook::LowestElevation, 0.05f);

    look.ZoomBy(100);
    EXPECT_FLOAT_EQ(look.Zoom, FreeLook::FarthestZoom);
    look.ZoomBy(0.0001f);
    EXPECT_FLOAT_EQ(look.Zoom, FreeLook::NearestZoom);
    look.Turn(725, 0);
    EXPECT_NEAR(look.Yaw, 5.0f, 1e-3f);
    look.Reset();
    EXPECT_TRUE(look.IsRaceCamera());
}

}  // namespace
