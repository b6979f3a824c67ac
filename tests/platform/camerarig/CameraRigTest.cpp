/*
 * Exercises the choice of the live virtual camera, the blend or cut towards it, and the follow and
 * look-at rules that place a virtual camera. A test creates virtual cameras in a scene, then steps
 * the brain by hand with a chosen delta, and the brain copies the resulting pose to the main
 * camera on its own object. Two tests run a whole scene frame instead, to cover the path used
 * outside manual stepping. Expected poses are worked out from the offsets, the blend curve or the
 * damping curve, so the deltas passed in matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/camerarig/CameraBrain.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/core/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "tests/support/MathExpect.h"

namespace {

// Builds a scene with one object holding both the main camera and the brain. The blend lasts 1
// second, so the deltas given to ManualUpdate read directly as fractions of a blend.
class CameraRigTest : public ::testing::Test {
protected:
    CameraRigTest() {
        SceneObject& object = scene.CreateObject("Main Camera");
        object.Tag = "MainCamera";
        main = &object.AddComponent<Camera>();
        brain = &object.AddComponent<CameraBrain>();
        brain->DefaultBlend = 1.0f;
    }

    // The position is set before the component is added, so the camera has its pose from the
    // moment it can become live. The returned reference points into the scene and must not be used
    // after the object is destroyed.
    VirtualCamera& MakeVirtual(const char* name, int priority, const Vector3& position) {
        SceneObject& object = scene.CreateObject(name);
        object.GetTransform().SetPosition(position);
        VirtualCamera& camera = object.AddComponent<VirtualCamera>();
        camera.Priority = priority;
        return camera;
    }

    Scene scene;
    // These point at components owned by the scene's object and stay valid only while that object
    // lives.
    Camera* main = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(CameraRigTest, HighestPriorityIsLiveAndTiesGoToTheLastEnabled) {
    EXPECT_EQ(VirtualCamera::Live(), nullptr);
    VirtualCamera& low = MakeVirtual("low", 5, Vector3(0, 0, 0));
    VirtualCamera& high = MakeVirtual("high", 10, Vector3(1, 0, 0));
    EXPECT_EQ(VirtualCamera::Live(), &high);
    VirtualCamera& tie = MakeVirtual("tie", 10, Vector3(2, 0, 0));
    EXPECT_EQ(VirtualCamera::Live(), &tie);
    // Deactivating the object takes its camera out of the running, so the other camera with
    // priority 10 wins again.
    tie.GetObject().SetActive(false);
    EXPECT_EQ(VirtualCamera::Live(), &high);
    // Priority is read when Live is asked, so changing the field takes effect with no
    // re-registration: 1 now loses to 5.
    high.Priority = 1;
    EXPECT_EQ(VirtualCamera::Live(), &low);
    // Destroying the winner leaves only high in the running, which wins even with priority 1; tie
    // is still inactive.
    scene.DestroyImmediate(low.GetObject());
    EXPECT_EQ(VirtualCamera::Live(), &high);
}

TEST_F(CameraRigTest, FirstLiveCameraIsACutThenASwitchBlendsWithEaseAndLands) {
    MakeVirtual("a", 10, Vector3(0, 0, 0));
    brain->ManualUpdate(0.1f);
    EXPECT_TRUE(Near(main->GetTransform().Position(), Vector3(0, 0, 0)));
    EXPECT_FALSE(brain->IsBlending());

    VirtualCamera& b = MakeVirtual("b", 20, Vector3(10, 0, 0));
    b.GetTransform().SetEulerAngles(Vector3(0, 90, 0));
    // The update that notices the switch also advances the blend by its full delta, so this one
    // call reaches 0.5 of the way.
    brain->ManualUpdate(0.5f);
    // Half the blend time, eased: smoothstep(0.5) is exactly half way.
    EXPECT_EQ(brain->ActiveCamera(), &b);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_TRUE(Near(main->GetTransform().Position(), Vector3(5, 0, 0)));
    // The angle between the two rotations is compared rather than their components, since a
    // quaternion and its negation are the same rotation.
    EXPECT_NEAR(Quaternion::Angle(main->GetTransform().Rotation(), Quaternion::Euler(0, 45, 0)), 0, 0.01f);
    brain->ManualUpdate(0.25f);
    // smoothstep(0.75) = 0.84375
    EXPECT_TRUE(Near(main->GetTransform().Position(), Vector3(8.4375f, 0, 0), 1e-3f));
    // 0.5 + 0.25 + 0.25 completes the 1 second blend, so the pose must be exactly that of b.
    brain->ManualUpdate(0.25f);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_TRUE(Near(main->GetTransform().Position(), Vector3(10, 0, 0)));
    EXPECT_EQ(main->GetTransform().Rotation(), Quaternion::Euler(0, 90, 0));
}

TEST_F(CameraRigTest, RequestedCutLandsInTheSameStep) {
    MakeVirtual("a", 10, Vector3(0, 0, 0));
    brain->ManualUpdate(0.1f);
    VirtualCamera& b = MakeVirtual("b", 20, Vector3(0, 4, 0));
    b.RequestCut();
    // A blend would have covered just 1% of its time here, so reaching y = 4 shows that the cut
    // was taken. The request is used up by the update, otherwise later switches to b would cut as
    // well.
    brain->ManualUpdate(0.01f);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_TRUE(Near(main->GetTransform().Position(), Vector3(0, 4, 0)));
    EXPECT_FALSE(b.CutRequested());
}

TEST_F(CameraRigTest, CutDuringABlendEndsIt) {
    VirtualCamera& a = MakeVirtual("a", 10, Vector3(0, 0, 0));
    brain->ManualUpdate(0.1f);
    MakeVirtual("b", 20, Vector3(0, 0, 8));
    // At a tenth of the blend the pose has left a: smoothstep(0.1) = 0.028, so z is about 0.22.
    // The cut has to drop this offset.
    brain->ManualUpdate(0.1f);
    ASSERT_TRUE(brain->IsBlending());
    // Back to a, forced: no blend from the half-way pose.
    a.Priority = 30;
    a.RequestCut();
    brain->ManualUpdate(0.1f);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_TRUE(Near(main->GetTransform().Position(), Vector3(0, 0, 0)));
}

TEST_F(CameraRigTest, FollowAndLookAtTargetsSetThePose) {
    SceneObject& player = scene.CreateObject("player");
    player.GetTransform().SetPosition(Vector3(3, 2, 0));
    VirtualCamera& follow = MakeVirtual("follow", 10, Vector3::Zero());
    follow.Follow = &player;
    follow.LookAt = &player;
    // With no axis to follow around, the offset is added in world axes: (3, 2, 0) + (0, 0, -5) =
    // (3, 2, -5). The player then lies straight ahead along +z.
    follow.FollowOffset = Vector3(0, 0, -5);
    follow.LookAtOffset = Vector3(0, 0, 0);
    brain->ManualUpdate(0.1f);
    EXPECT_TRUE(Near(brain->OutputPosition(), Vector3(3, 2, -5)));
    EXPECT_TRUE(Near(main->GetTransform().Forward(), Vector3::Forward()));
    // The virtual camera's own transform carries the pose too.
    EXPECT_TRUE(Near(follow.GetTransform().Position(), Vector3(3, 2, -5)));

    player.GetTransform().SetPosition(Vector3(3, 7, 0));
    brain->ManualUpdate(0.1f);
    EXPECT_TRUE(Near(brain->OutputPosition(), Vector3(3, 7, -5)));

    follow.FollowOffset = Vector3(0, 0, 0);
    follow.LookAtOffset = Vector3(0, 0, 0);
    brain->ManualUpdate(0.1f);
    // Standing on the look-at target keeps the last heading instead of a zero direction.
    EXPECT_TRUE(Near(main->GetTransform().Forward(), Vector3::Forward()));
}

TEST_F(CameraRigTest, DampedFollowClosesPartOfTheGapEachStep) {
    SceneObject& player = scene.CreateObject("player");
    VirtualCamera& follow = MakeVirtual("follow", 10, Vector3::Zero());
    follow.Follow = &player;
    follow.FollowDamping = 1.0f;
    // This first update settles the camera at the player's start, so the move that follows opens a
    // gap of exactly 10 along y.
    brain->ManualUpdate(0.1f);
    player.GetTransform().SetPosition(Vector3(0, 10, 0));
    brain->ManualUpdate(1.0f);
    // 1 - e^-1 of the way.
    EXPECT_NEAR(brain->OutputPosition().y, 6.3212f, 1e-3f);
    // A step of zero length closes none of the gap, so the camera must not drift while time stands
    // still.
    brain->ManualUpdate(0.0f);
    EXPECT_NEAR(brain->OutputPosition().y, 6.3212f, 1e-3f);
}

TEST_F(CameraRigTest, FollowAroundAnAxisReadsTheOffsetInTheTargetsFrame) {
    SceneObject& player = scene.CreateObject("player");
    VirtualCamera& follow = MakeVirtual("follow", 10, Vector3::Zero());
    follow.Follow = &player;
    follow.LookAt = &player;
    follow.FollowAroundAxis = true;
    // Only x and z of the axis point count. Its y of 5 appears in none of the expected poses,
    // whose height is the player's plus 2.
    follow.FollowAxisPoint = Vector3(1, 5, 1);
    follow.FollowOffset = Vector3(0.5f, 2, 6);
    // For the player at (4, 3, 1) outward is +x and right is +z, so the offset (0.5, 2, 6) gives
    // (4 + 6, 3 + 2, 1 + 0.5) = (10, 5, 1.5).
    struct Case {
        Vector3 player;
        Vector3 camera;
    };
    // Outward from the axis through (1, y, 1); right, seen from outside, is a quarter turn clockwise
    // from above.
    const Case cases[] = {
        {{1, 0, 4}, {0.5f, 2, 10}},
        {{4, 3, 1}, {10, 5, 1.5f}},
        {{1, -1, -2}, {1.5f, 1, -8}},
        {{-2, 0, 1}, {-8, 2, 0.5f}},
        // On the axis: the axis frame's +z stands in for outward.
        {{1, 0, 1}, {0.5f, 2, 7}},
    };
    // The same camera is reused without damping, so one update has to reach each pose whatever the
    // previous case left behind.
    for (const Case& c : cases) {
        player.GetTransform().SetPosition(c.player);
        brain->ManualUpdate(0.1f);
        EXPECT_TRUE(Near(brain->OutputPosition(), c.camera)) << c.player.x << " " << c.player.z;
        const Vector3 toPlayer = (c.player - c.camera).Normalized();
        EXPECT_TRUE(Near(main->GetTransform().Forward(), toPlayer));
    }
}

TEST_F(CameraRigTest, DampedFollowAroundAnAxisSwingsTheShortWayAtItsDistance) {
    SceneObject& player = scene.CreateObject("player");
    VirtualCamera& follow = MakeVirtual("follow", 10, Vector3::Zero());
    follow.Follow = &player;
    follow.FollowAroundAxis = true;
    follow.FollowOffset = Vector3(0, 0, 4);
    follow.FollowDamping = 1.0f;
    const float radius = 2;
    // Heading 0 is +z and 90 is +x, the same convention as the atan2(x, z) used below to read the
    // angle back.
    const auto at = [&](float degrees) {
        return Vector3(std::sin(degrees * Mathf::Deg2Rad), 0, std::cos(degrees * Mathf::Deg2Rad)) * radius;
    };
    // Just before the wrap of the angle, then just after it: the short way is 20 degrees.
    player.GetTransform().SetPosition(at(170));
    // Settles the camera at heading 170 before the target jumps across the wrap.
    brain->ManualUpdate(0.1f);
    player.GetTransform().SetPosition(at(-170));
    float previous = 170;
    for (int step = 0; step < 60; ++step) {
        brain->ManualUpdate(0.1f);
        const Vector3 camera = brain->OutputPosition();
        // The player is 2 from the axis and the offset adds 4. Damping the position in a straight
        // line would cut the corner: half way along the 20 degree chord the distance is 6 *
        // cos(10) = 5.91, not 6.
        EXPECT_NEAR(std::sqrt(camera.x * camera.x + camera.z * camera.z), radius + 4, 1e-3f) << step;
        float angle = std::atan2(camera.x, camera.z) * Mathf::Rad2Deg;
        // atan2 jumps from 180 to -180 along this path. Moving negative angles up by 360 makes
        // -170 read as 190, so the comparison with the previous step works.
        angle = angle < 0 ? angle + 360 : angle;
        EXPECT_GE(angle, previous - 1e-3f) << "never back the long way, step " << step;
        EXPECT_LE(angle, 190.0f + 1e-3f) << step;
        previous = angle;
    }
    // Sixty steps of 0.1 add up to 6 seconds, which leaves 20 * e^-6, about 0.05 degrees, of the
    // swing.
    EXPECT_NEAR(previous, 190.0f, 0.1f);
    // Rigid again, it lands on the wanted pose at once.
    player.GetTransform().SetPosition(at(0));
    brain->ManualUpdate(0.0f);
    follow.FollowDamping = 0;
    brain->ManualUpdate(0.1f);
    EXPECT_TRUE(Near(brain->OutputPosition(), Vector3(0, 0, radius + 4)));
}

TEST_F(CameraRigTest, WithoutLiveCameraOrMainCameraThePoseStaysReadable) {
    // With nothing live there is no pose to apply, so the main camera must keep its own.
    brain->ManualUpdate(0.1f);
    EXPECT_EQ(brain->ActiveCamera(), nullptr);
    EXPECT_TRUE(Near(main->GetTransform().Position(), Vector3::Zero()));

    // Disabling only the camera component leaves the brain on the same object working: the output
    // pose is still computed but is no longer written to the transform.
    main->SetEnabled(false);
    MakeVirtual("a", 10, Vector3(1, 2, 3));
    brain->ManualUpdate(0.1f);
    EXPECT_TRUE(Near(brain->OutputPosition(), Vector3(1, 2, 3)));
    EXPECT_TRUE(Near(main->GetTransform().Position(), Vector3::Zero()));
}

TEST_F(CameraRigTest, LateUpdateDrivesTheMainCameraEachFrame) {
    MakeVirtual("a", 10, Vector3(0, 1, 0));
    // No ManualUpdate here: the scene's own frame has to run the brain, after the virtual camera
    // has its pose.
    scene.RunFrame(0.02f);
    EXPECT_TRUE(Near(main->GetTransform().Position(), Vector3(0, 1, 0)));
}

TEST_F(CameraRigTest, CameraThatIsNotLiveStillTracksItsTarget) {
    SceneObject& player = scene.CreateObject("player");
    MakeVirtual("live", 10, Vector3::Zero());
    VirtualCamera& idle = MakeVirtual("idle", 1, Vector3::Zero());
    idle.Follow = &player;
    idle.FollowOffset = Vector3(0, 1, -4);
    player.GetTransform().SetPosition(Vector3(2, 0, 0));
    // The idle camera is expected at (2, 0, 0) + (0, 1, -4), ready for a later switch, while the
    // main camera keeps to the live one.
    scene.RunFrame(0.02f);
    EXPECT_TRUE(Near(idle.GetTransform().Position(), Vector3(2, 1, -4)));
    EXPECT_TRUE(Near(main->GetTransform().Position(), Vector3::Zero()));
}

}  // namespace
