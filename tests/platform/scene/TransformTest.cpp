/*
 * Checks the arithmetic between local and world values in Transform against numbers worked out by
 * hand, without running a frame, as each setter takes effect at once.
 */
#include <gtest/gtest.h>

#include "tests/platform/scene/SceneProbes.h"
#include "tests/support/MathExpect.h"

namespace {

TEST_F(SceneTest, WorldValuesComposeThroughParents) {
    Scene scene;
    Transform& parent = scene.CreateObject("parent").GetTransform();
    parent.SetPosition(Vector3(10, 0, 0));
    parent.SetRotation(Quaternion::Euler(0, 90, 0));  // parent's forward is world +x
    parent.SetLocalScale(Vector3(2, 2, 2));
    Transform& child = scene.CreateObject("child", &parent).GetTransform();
    child.SetLocalPosition(Vector3(0, 1, 1));

    // Scaled by 2, (0, 1, 1) becomes (0, 2, 2); the quarter turn sends +z to +x, giving (2, 2, 0);
    // adding the parent's position gives (12, 2, 0).
    EXPECT_TRUE(Near(child.Position(), Vector3(12, 2, 0)));
    EXPECT_TRUE(Near(child.Forward(), Vector3(1, 0, 0)));
    EXPECT_TRUE(Near(child.Right(), Vector3(0, 0, -1)));
    EXPECT_TRUE(Near(child.LossyScale(), Vector3(2, 2, 2)));
    EXPECT_TRUE(Near(parent.InverseTransformPoint(child.Position()), Vector3(0, 1, 1)));
    EXPECT_TRUE(Near(parent.TransformDirection(Vector3::Forward()), Vector3(1, 0, 0)));
    // TransformVector applies the scale of 2 that TransformDirection leaves out; neither adds the
    // position.
    EXPECT_TRUE(Near(parent.TransformVector(Vector3::Forward()), Vector3(2, 0, 0)));
    EXPECT_TRUE(Near(parent.InverseTransformVector(Vector3(2, 0, 0)), Vector3(0, 0, 1)));

    child.SetPosition(Vector3(10, 0, 4));
    // The way back: the offset from the parent is (0, 0, 4), undoing the turn gives (-4, 0, 0),
    // and halving it gives (-2, 0, 0).
    EXPECT_TRUE(Near(child.LocalPosition(), Vector3(-2, 0, 0)));
    child.SetRotation(Quaternion::Identity());
    EXPECT_TRUE(Near(child.Forward(), Vector3(0, 0, 1)));
}

TEST_F(SceneTest, ReparentingKeepsWorldPoseOrLocalValues) {
    Scene scene;
    Transform& a = scene.CreateObject("a").GetTransform();
    a.SetPosition(Vector3(5, 0, 0));
    a.SetRotation(Quaternion::Euler(0, 180, 0));
    Transform& item = scene.CreateObject("item").GetTransform();
    item.SetPosition(Vector3(1, 2, 3));

    item.SetParent(&a);
    EXPECT_TRUE(Near(item.Position(), Vector3(1, 2, 3)));
    EXPECT_TRUE(Near(item.Forward(), Vector3(0, 0, 1)));
    // The offset from a is (-4, 2, 3), and the half turn about y flips x and z.
    EXPECT_TRUE(Near(item.LocalPosition(), Vector3(4, 2, -3)));

    // With false the local values stay, so (4, 2, -3) now counts as the world position.
    item.SetParent(nullptr, false);
    EXPECT_TRUE(Near(item.Position(), Vector3(4, 2, -3)));
}

TEST_F(SceneTest, LookAtAndRotateAround) {
    Scene scene;
    Transform& eye = scene.CreateObject("eye").GetTransform();
    eye.SetPosition(Vector3(0, 0, -10));
    eye.LookAt(Vector3(10, 0, -10));
    EXPECT_TRUE(Near(eye.Forward(), Vector3(1, 0, 0)));
    EXPECT_TRUE(Near(eye.Up(), Vector3(0, 1, 0)));

    // A quarter turn about the tower's axis moves a point on +z to +x (left-handed, y up).
    Transform& rider = scene.CreateObject("rider").GetTransform();
    rider.SetPosition(Vector3(0, 3, 5));
    rider.RotateAround(Vector3::Zero(), Vector3::Up(), 90);
    EXPECT_TRUE(Near(rider.Position(), Vector3(5, 3, 0)));

    rider.Translate(Vector3::Forward());  // own forward now points along +x
    EXPECT_TRUE(Near(rider.Position(), Vector3(6, 3, 0)));
    // Space::World ignores the rider's own turn, so the step goes along world +z.
    rider.Translate(Vector3::Forward(), Space::World);
    EXPECT_TRUE(Near(rider.Position(), Vector3(6, 3, 1)));
}

}  // namespace
