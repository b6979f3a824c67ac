/*
 * Checks the timed removal of an object, a bobbing local height and a notification list that
 * changes while it is being raised. The component tests build objects in a scene and step it
 * through a headless loop at 50 frames a second, so that durations become frame counts and motion
 * becomes fixed steps. The notification test needs no scene and calls the list directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/BuffMoving.h"
#include "characters/DieTimer.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Notification.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"

namespace {

class ComponentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Time::SetTargetFrameRate(50);
    }
    Scene scene;
    HeadlessLoop loop{scene};
};

TEST_F(ComponentsTest, DieTimerRemovesTheWholeObjectAfterItsDelay) {
    SceneObject& character = scene.CreateObject("Character");
    Ref<SceneObject> child = &scene.CreateObject("Body", &character.GetTransform());
    auto& timer = character.AddComponent<DieTimer>();
    timer.delay = 0.5f;
    Ref<SceneObject> ref = &character;
    // Frames before Die must not use up the delay: these five take 0.1 s, and with the 0.45 s run
    // below they make 0.55 s, more than the 0.5 s delay, yet the object must still exist.
    loop.Run(5);
    EXPECT_TRUE(ref);
    timer.Die();
    loop.RunSeconds(0.45f);
    EXPECT_TRUE(ref);
    loop.RunSeconds(0.1f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(child);
}

TEST_F(ComponentsTest, DieTimerDefaultsToThreeSeconds) {
    EXPECT_FLOAT_EQ(scene.CreateObject("Character").AddComponent<DieTimer>().delay, 3.0f);
}

TEST_F(ComponentsTest, BuffMovingBobsBetweenItsStartAndTheHeightAboveIt) {
    SceneObject& parent = scene.CreateObject("Parent");
    parent.GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
    SceneObject& crown = scene.CreateObject("Crown", &parent.GetTransform());
    crown.GetTransform().SetLocalPosition({0.3f, 1.0f, -0.2f});
    auto& bob = crown.AddComponent<BuffMoving>();
    bob.MoveSpeed = 1.0f;
    bob.MoveLocalPosY = 0.2f;

    float lowest = 100;
    float highest = -100;
    int turns = 0;
    float previous = 1.0f;
    bool rising = true;
    for (int frame = 0; frame < 200; ++frame) {
        loop.Step();
        const Vector3 local = crown.GetTransform().LocalPosition();
        EXPECT_FLOAT_EQ(local.x, 0.3f);
        EXPECT_FLOAT_EQ(local.z, -0.2f);
        lowest = std::min(lowest, local.y);
        highest = std::max(highest, local.y);
        // Frames without movement are skipped, since an unchanged height would otherwise read as
        // falling and could count as a turn.
        if (local.y != previous && (local.y > previous) != rising) {
            rising = !rising;
            ++turns;
        }
        previous = local.y;
    }
    // One frame's step (0.02) past either end at most.
    EXPECT_GE(lowest, 1.0f - 0.021f);
    EXPECT_LE(highest, 1.2f + 0.021f);
    EXPECT_GT(highest, 1.19f);
    EXPECT_LT(lowest, 1.01f);
    // 4 s at 0.2 per 0.2 s leg: about twenty turns.
    EXPECT_GE(turns, 15);
}

TEST(NotificationTest, RaisesInOrderAndHonoursRemovalDuringARaise) {
    Notification<int> notification;
    std::vector<std::string> calls;
    int second = 0;
    notification.Add([&](int value) {
        calls.push_back("first " + std::to_string(value));
        // Both changes happen while the list is being raised: the second handler must lose its
        // turn at once, while the added one waits for the next raise. Raising 2 adds another late
        // handler, but just the one from the first raise runs.
        notification.Remove(second);
        notification.Add([&](int v) { calls.push_back("late " + std::to_string(v)); });
    });
    second = notification.Add([&](int value) { calls.push_back("second " + std::to_string(value)); });
    notification.Raise(1);
    EXPECT_EQ(calls, std::vector<std::string>{"first 1"});
    calls.clear();
    notification.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late 2"}));
    notification.Clear();
    EXPECT_TRUE(notification.Empty());
    calls.clear();
    notification.Raise(3);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
