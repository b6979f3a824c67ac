/*
 * Exercises the components that place a camera or turn an object, by building small scenes,
 * emitting messages on the TARV bus or running frames, and comparing the resulting transforms. A
 * forced move and a player direction message act inside Emit, so those results are read straight
 * afterwards, while gliding, zooming and facing the camera need Frames to run first. The
 * CameraManager cases share a prepared root and camera; the others start from the bare
 * CameraFixture and build their own objects.
 */
#include <memory>

#include "camera/CameraManager.h"
#include "camera/LoockAtCamera.h"
#include "camera/LoockAtPlayer.h"
#include "camera/SetForward.h"
#include "camera/VirtualCameraRestartable.h"
#include "messages/CameraMessages.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/render/Camera.h"
#include "tests/camera/CameraFixture.h"
#include "tests/support/MathExpect.h"

using namespace Assets::Scripts::Interfaces;

namespace {

// The manager sits on the root and the camera on its child, so moving the root carries the camera
// along, while zoom shows separately in the camera's local position.
class CameraManagerTest : public CameraFixture {
protected:
    CameraManagerTest() {
        SceneObject& root = scene.CreateObject("manager root");
        SceneObject& view = scene.CreateObject("Main Camera", &root.GetTransform());
        view.Tag = "MainCamera";
        view.GetTransform().SetLocalPosition(Vector3(0, 0, 1));
        camera = &view.AddComponent<Camera>();
        // Created after the camera: it takes the main camera when it is created.
        manager = &root.AddComponent<CameraManager>();
    }

    Camera* camera = nullptr;
    CameraManager* manager = nullptr;
};

TEST_F(CameraManagerTest, ForcedMoveJumpsAndLooksAtTheEndPosition) {
    manager->OffsetPosition = Vector3(0, 2, -30);
    auto message = std::make_shared<CameraMoveTo_Message>(Vector3(1, 1, 1), true);
    message->OverrideYOffset = true;
    message->OverrideOffsetValue = Vector3(0, 7, 0);
    TARV::Emit(message);
    // The root goes to the message position plus OffsetPosition: (1, 1, 1) + (0, 2, -30) = (1, 3,
    // -29). The override value 7 does not enter this jump; it shows in OverridePosition() instead.
    EXPECT_TRUE(Near(manager->GetTransform().Position(), Vector3(1, 3, -29)));
    EXPECT_TRUE(Near(manager->LookAtPos, Vector3(1, 1, 1)));
    EXPECT_TRUE(Near(manager->OverridePosition(), Vector3(0, 7, 0)));
    const Vector3 eye = camera->GetTransform().Position();
    EXPECT_TRUE(Near(camera->GetTransform().Forward(), (Vector3(1, 1, 1) - eye).Normalized()));
}

TEST_F(CameraManagerTest, UnforcedMoveSetsTheLookAtPointWithViewOverrides) {
    manager->OffsetViewPosition = Vector3(1, 2, 3);
    auto message = std::make_shared<CameraMoveTo_Message>(Vector3(10, 0, 0), false);
    message->OverrideZOffsetView = true;
    message->OverrideOffsetViewValue = Vector3(9, 9, -1);
    TARV::Emit(message);
    // Without the override the point would be (10, 0, 0) + (1, 2, 3) = (11, 2, 3). The flagged z
    // takes -1 in place of 3, and the 9s on the unflagged axes are ignored.
    EXPECT_TRUE(Near(manager->LookAtPos, Vector3(11, 2, -1)));
    EXPECT_TRUE(Near(manager->GetTransform().Position(), Vector3::Zero()));
}

TEST_F(CameraManagerTest, ClosesInOnTheLookAtDepthAndNeverBacksOff) {
    manager->LookAtPos = Vector3(0, 0, 50);
    Frames(1);
    // 0.02 s x MoveSpeed 1 x (50 - ClosetZoom 20).
    EXPECT_NEAR(manager->GetTransform().Position().z, 0.6f, 1e-4f);

    // Nearer than ClosetZoom, the depth stays.
    manager->GetTransform().SetPosition(Vector3(0, 0, 40));
    TARV::Emit(std::make_shared<CameraMoveTo_Message>(Vector3(0, 0, 45), false));
    // The gap is 45 - 40 = 5, less than 20. The formula above would give 0.02 x (5 - 20) = -0.3 on
    // the first frame, so a retreat would show clearly after fifty.
    Frames(50);
    EXPECT_FLOAT_EQ(manager->GetTransform().Position().z, 40);
}

TEST_F(CameraManagerTest, DriftsBackToThePositionOfTheLastMessage) {
    TARV::Emit(std::make_shared<CameraMoveTo_Message>(Vector3(0, 0, 5), false));
    manager->GetTransform().SetPosition(Vector3(0, 1, 0));
    Frames(1);
    // dt x (override - position) x 3.
    EXPECT_NEAR(manager->GetTransform().Position().y, 1 - 0.06f, 1e-4f);
}

TEST_F(CameraManagerTest, ZeroFrameTimeMovesNothingAndStaysFinite) {
    manager->LookAtPos = Vector3(3, 4, 60);
    Frames(5);
    const Vector3 local = camera->GetTransform().LocalPosition();
    const Vector3 position = manager->GetTransform().Position();
    // A speed worked out by dividing by the frame time would turn infinite or NaN here, so
    // finiteness is checked as well as equality.
    Frames(5, 0.0f);
    const Vector3 after = camera->GetTransform().LocalPosition();
    EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.y) && std::isfinite(after.z));
    EXPECT_TRUE(Near(after, local));
    EXPECT_TRUE(Near(manager->GetTransform().Position(), position));
    EXPECT_TRUE(Finite(camera->GetTransform().Rotation()));
}

TEST_F(CameraManagerTest, ZoomKeepsTheCameraWithinFarestLengthAlongTheView) {
    manager->LookAtPos = Vector3(0, 0, 10);
    Frames(1000);
    const Vector3 local = camera->GetTransform().LocalPosition();
    // Standing still, the speed term is MaxSpeed 10, cut to FarestLength 10, along the view.
    EXPECT_NEAR(local.Magnitude(), manager->FarestLength, 0.2f);
    // Magnitude alone would also accept a camera ten units behind the root.
    EXPECT_GT(local.z, 0);
}

TEST_F(CameraManagerTest, DisposedOrDestroyedManagerLeavesTheBus) {
    manager->Dispose();
    EXPECT_FALSE(TARV::IsRegistered(*manager));
    TARV::Emit(std::make_shared<CameraMoveTo_Message>(Vector3(1, 1, 1), true));
    EXPECT_TRUE(Near(manager->GetTransform().Position(), Vector3::Zero()));

    SceneObject& other = scene.CreateObject("second manager");
    CameraManager& second = other.AddComponent<CameraManager>();
    EXPECT_TRUE(TARV::IsRegistered(second));
    // No Dispose call comes first, so destruction itself has to take the manager off the bus.
    scene.DestroyImmediate(other);
    // Would reach freed memory if the destroyed manager were still listed.
    TARV::Emit(std::make_shared<CameraMoveTo_Message>(Vector3(2, 2, 2), true));
    EXPECT_TRUE(Near(manager->GetTransform().Position(), Vector3::Zero()));
}

TEST_F(CameraFixture, RestartablePutsThePriorityBackAtEveryGlobalDestroy) {
    SceneObject& object = scene.CreateObject("finish camera");
    VirtualCamera& rig = object.AddComponent<VirtualCamera>();
    rig.Priority = 3;
    VirtualCameraRestartable& restartable = object.AddComponent<VirtualCameraRestartable>();
    restartable.camera = &rig;
    // The priority must be 3 before this frame: camera is assigned after the component is created,
    // and by the end of the first frame its value has been taken as the default.
    Frames(1);
    EXPECT_EQ(restartable.defaultPriority, 3);
    for (int level = 0; level < 2; ++level) {
        rig.Priority = 15;
        TARV::Emit(TARV::Events::GlobalDestroy);
        EXPECT_EQ(rig.Priority, 3);
    }
}

TEST_F(CameraFixture, LoockAtPlayerFacesAgainstTheSumOfBothDirections) {
    struct Case {
        Vector3 forward, left, expected;
    };
    // The rows run in order on one object. The third sum is zero and has no direction, so it
    // expects the (0, 0, -1) left by the second; reordering the rows would change that result. In
    // the first, (0, 0, 1) + (1, 0, 0) is negated to (-1, 0, -1) and normalised.
    const Case cases[] = {
        {Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3(-1, 0, -1).Normalized()},
        {Vector3(0, 0, 2), Vector3(0, 0, 0), Vector3(0, 0, -1)},
        // Cancelling directions leave the last heading.
        {Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 0, -1)},
    };
    LoockAtPlayer& look = scene.CreateObject("label").AddComponent<LoockAtPlayer>();
    for (const Case& c : cases) {
        TARV::Emit(std::make_shared<SetPlayerDirectionToLoock_Message>(c.forward, c.left));
        EXPECT_TRUE(Near(look.GetTransform().Forward(), c.expected));
    }
}

TEST_F(CameraFixture, LoockAtCameraFacesHorizontallyAwayFromTheCamera) {
    SceneObject& eye = scene.CreateObject("Main Camera");
    eye.Tag = "MainCamera";
    eye.AddComponent<Camera>();
    eye.GetTransform().SetPosition(Vector3(0, 10, -5));
    SceneObject& label = scene.CreateObject("label");
    label.GetTransform().SetPosition(Vector3(5, 0, -5));
    label.AddComponent<LoockAtCamera>();
    Frames(1);
    // Camera to label is (5, -10, 0); with the height dropped it is (5, 0, 0), which normalises to
    // right.
    EXPECT_TRUE(Near(label.GetTransform().Forward(), Vector3::Right()));
}

TEST_F(CameraFixture, SetForwardHoldsTheDirectionUnderATurningParent) {
    SceneObject& parent = scene.CreateObject("parent");
    SceneObject& child = scene.CreateObject("child", &parent.GetTransform());
    child.AddComponent<SetForward>().Forward = Vector3::Left();
    parent.GetTransform().SetEulerAngles(Vector3(0, 33, 0));
    Frames(1);
    EXPECT_TRUE(Near(child.GetTransform().Forward(), Vector3::Left()));
}

}  // namespace
