/*
 * Follows a camera switch from message to rig. A SetCameraTargetController_Message activates the
 * points whose CameraTarget matches its tag and deactivates the others; an active point keeps
 * sending its pose to CameraManagerAnimation, which moves the object in CameraParent. A forced
 * switch places the rig inside Emit, while an unforced one covers a fraction of the remaining way
 * per frame. Because an active point keeps streaming, the cases that check a reset first switch it
 * off with a tag no point carries.
 */
#include <memory>

#include "camera/CameraManagerAnimation.h"
#include "camera/TARVCameraTargetController.h"
#include "messages/CameraMessages.h"
#include "tests/camera/CameraFixture.h"
#include "tests/support/MathExpect.h"

using namespace Assets::Scripts::Interfaces;

namespace {

class CameraTargetTest : public CameraFixture {
protected:
    CameraTargetTest() {
        rig = &scene.CreateObject("rig");
        SceneObject& mover = scene.CreateObject("mover");
        animation = &mover.AddComponent<CameraManagerAnimation>();
        animation->CameraParent = rig;
        animation->Speed = 2;
    }

    // A speed of -1 means the point brings none of its own, and the rig then moves at
    // animation->Speed, which this fixture sets to 2.
    TARVCameraTargetController& Point(CameraTargerEnum tag, const Vector3& position, float speed = -1) {
        SceneObject& object = scene.CreateObject("point");
        object.GetTransform().SetPosition(position);
        auto& point = object.AddComponent<TARVCameraTargetController>();
        point.CameraTarget = tag;
        point.CameraSpeed = speed;
        return point;
    }

    static void Switch(CameraTargerEnum tag, bool force) {
        TARV::Emit(std::make_shared<SetCameraTargetController_Message>(tag, force));
    }

    Vector3 RigPosition() const { return rig->GetTransform().Position(); }

    SceneObject* rig = nullptr;
    CameraManagerAnimation* animation = nullptr;
};

TEST_F(CameraTargetTest, ForcedSwitchLandsAtOnceAndUnforcedGlidesAtTheViewSpeedOrTheRigSpeed) {
    TARVCameraTargetController& menu = Point(CameraTargerEnum::MainMenu, Vector3(0, 0, 0));
    menu.GetTransform().SetEulerAngles(Vector3(0, 90, 0));
    Point(CameraTargerEnum::GamePlay, Vector3(10, 0, 0), 5);
    Point(CameraTargerEnum::FinalScene, Vector3(10, 10, 0));

    rig->GetTransform().SetPosition(Vector3(3, 3, 3));
    Switch(CameraTargerEnum::MainMenu, true);
    // Before any frame runs.
    EXPECT_TRUE(Near(RigPosition(), Vector3(0, 0, 0)));
    EXPECT_EQ(rig->GetTransform().Rotation(), Quaternion::Euler(0, 90, 0));

    Switch(CameraTargerEnum::GamePlay, false);
    EXPECT_TRUE(Near(RigPosition(), Vector3(0, 0, 0)));
    EXPECT_FLOAT_EQ(animation->CurrentSpeed(), 5);
    Frames(1);
    // A tenth of the way: 0.02 s x speed 5.
    EXPECT_TRUE(Near(RigPosition(), Vector3(1, 0, 0)));
    // Each frame leaves 0.9 of the gap, so after 400 frames the rest is far below float precision.
    Frames(400);
    EXPECT_TRUE(Near(RigPosition(), Vector3(10, 0, 0)));
    EXPECT_EQ(rig->GetTransform().Rotation(), Quaternion::Identity());

    Switch(CameraTargerEnum::FinalScene, false);
    // This point was made with speed -1, so the rig's own 2 counts: one frame covers 0.02 x 2 =
    // 0.04 of the ten units, which gives y = 0.4.
    EXPECT_FLOAT_EQ(animation->CurrentSpeed(), 2);
    Frames(1);
    EXPECT_TRUE(Near(RigPosition(), Vector3(10, 0.4f, 0)));
}

TEST_F(CameraTargetTest, PointLooksAtItsTargetWhenAsked) {
    SceneObject& target = scene.CreateObject("target");
    target.GetTransform().SetPosition(Vector3(5, 0, 0));
    TARVCameraTargetController& point = Point(CameraTargerEnum::FailScreen, Vector3(0, 0, 0));
    point.UseCameraTarget = true;
    // The point was given no rotation of its own, so a rig that faces right must have got that
    // from the target at (5, 0, 0).
    point.Target = &target;
    Switch(CameraTargerEnum::FailScreen, true);
    EXPECT_TRUE(Near(rig->GetTransform().Forward(), Vector3::Right()));
    EXPECT_TRUE(Near(animation->TargetRotation() * Vector3::Forward(), Vector3::Right()));
}

TEST_F(CameraTargetTest, UnknownTagDeactivatesEveryPointAndTheRigKeepsItsDestination) {
    TARVCameraTargetController& a = Point(CameraTargerEnum::MainMenu, Vector3(0, 0, 4));
    TARVCameraTargetController& b = Point(CameraTargerEnum::GamePlay, Vector3(0, 0, 8));
    Switch(CameraTargerEnum::MainMenu, true);
    EXPECT_TRUE(a.IsActive());
    EXPECT_FALSE(b.IsActive());

    // The value 42 matches neither point, so both go inactive and nothing replaces the
    // destination.
    Switch(static_cast<CameraTargerEnum>(42), false);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    // The point no longer streams: moving it moves nothing.
    a.GetTransform().SetPosition(Vector3(0, 9, 0));
    Frames(50);
    EXPECT_TRUE(Near(animation->Destination(), Vector3(0, 0, 4)));
    EXPECT_TRUE(Near(RigPosition(), Vector3(0, 0, 4)));
}

TEST_F(CameraTargetTest, ActivePointStreamsItsPoseEveryFrameAndTwoOfOneTagBothStream) {
    TARVCameraTargetController& a = Point(CameraTargerEnum::GamePlay, Vector3(0, 0, 0));
    TARVCameraTargetController& b = Point(CameraTargerEnum::GamePlay, Vector3(0, 5, 0));
    Switch(CameraTargerEnum::GamePlay, false);
    EXPECT_TRUE(a.IsActive());
    EXPECT_TRUE(b.IsActive());
    // b registered last, so its pose was the last received.
    EXPECT_TRUE(Near(animation->Destination(), Vector3(0, 5, 0)));

    // One frame passes after Destroy so that a is gone before b is moved. The new destination then
    // arrives without another Switch, which shows that an active point sends its pose by itself.
    scene.Destroy(a.GetObject());
    Frames(1);
    b.GetTransform().SetPosition(Vector3(0, 7, 0));
    Frames(1);
    EXPECT_TRUE(Near(animation->Destination(), Vector3(0, 7, 0)));
}

TEST_F(CameraTargetTest, RigFollowsOnlyTheFlaggedAxesAndHonoursTheOffset) {
    struct Case {
        bool x, y, z;
        Vector3 expected;
    };
    // The offset is subtracted from the destination: y ends at 10 - 2 = 8. An axis whose flag is
    // off keeps the starting 1.
    const Case cases[] = {
        {false, true, false, Vector3(1, 8, 1)},
        {true, false, true, Vector3(4, 1, 5)},
        {true, true, true, Vector3(4, 8, 5)},
    };
    animation->OffsetFromDestination = Vector3(0, 2, 0);
    Point(CameraTargerEnum::GamePlay, Vector3(4, 10, 5));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << c.y << c.z);
        rig->GetTransform().SetPosition(Vector3(1, 1, 1));
        animation->MoveAlongX = c.x;
        animation->MoveAlongY = c.y;
        animation->MoveAlongZ = c.z;
        Switch(CameraTargerEnum::GamePlay, false);
        // At speed 2 each frame leaves 0.96 of the gap, so 600 frames bring the rig to rest before
        // the next case puts it back at (1, 1, 1).
        Frames(600);
        EXPECT_TRUE(Near(RigPosition(), c.expected, 1e-3f));
    }
}

TEST_F(CameraTargetTest, GlobalDestroyPutsTheRigOnTheOriginWithTheIdentityRotation) {
    TARVCameraTargetController& point = Point(CameraTargerEnum::MainMenu, Vector3(3, 4, 5));
    point.GetTransform().SetEulerAngles(Vector3(20, 40, 0));
    Switch(CameraTargerEnum::MainMenu, true);
    // The point has to be off before the reset; still active, it would send (3, 4, 5) again and
    // pull the rig away from the origin.
    Switch(static_cast<CameraTargerEnum>(42), false);

    TARV::Emit(TARV::Events::GlobalDestroy);
    EXPECT_TRUE(Near(RigPosition(), Vector3::Zero()));
    EXPECT_TRUE(Finite(rig->GetTransform().Rotation()));
    EXPECT_EQ(rig->GetTransform().Rotation(), Quaternion::Identity());
    EXPECT_EQ(animation->TargetRotation(), Quaternion::Identity());
    // These frames would expose a leftover destination: the rig would start gliding back towards
    // (3, 4, 5).
    Frames(3);
    EXPECT_TRUE(Finite(rig->GetTransform().Rotation()));
    EXPECT_EQ(rig->GetTransform().Rotation(), Quaternion::Identity());
    EXPECT_TRUE(Near(RigPosition(), Vector3::Zero()));
}

TEST_F(CameraTargetTest, AnimatorStateMessageResetsThePoseToFiniteValues) {
    Point(CameraTargerEnum::MainMenu, Vector3(3, 4, 5)).GetTransform().SetEulerAngles(Vector3(0, 60, 0));
    Switch(CameraTargerEnum::MainMenu, true);
    Switch(static_cast<CameraTargerEnum>(42), false);
    TARV::Emit(TARV::Events::CameraSetAnimatorState, std::make_shared<CameraSetAnimatorState_Message>(2));
    EXPECT_TRUE(animation->AnimationStateChanged);
    // Even at 0.04 of the gap per frame, about 7 units shrink to under 0.0001 in 300 frames, well
    // within the 1e-3 allowed below.
    Frames(300);
    EXPECT_TRUE(Finite(rig->GetTransform().Rotation()));
    EXPECT_EQ(rig->GetTransform().Rotation(), Quaternion::Identity());
    EXPECT_TRUE(Near(RigPosition(), Vector3::Zero(), 1e-3f));
}

TEST_F(CameraTargetTest, DestroyedPointStopsListening) {
    TARVCameraTargetController& point = Point(CameraTargerEnum::MainMenu, Vector3(3, 4, 5));
    scene.DestroyImmediate(point.GetObject());
    Switch(CameraTargerEnum::MainMenu, true);
    // The rig has not left its starting place; a point that still listened would have put it on
    // (3, 4, 5).
    EXPECT_TRUE(Near(RigPosition(), Vector3::Zero()));
}

}  // namespace
