/*
 * Checks the number shown during the race countdown, first as a plain calculation and then on a
 * small scene. There the timer plays the countdown through an animator, and the label on a
 * separate object turns its progress into "3", "2", "1" and "GO!". The tests step the loop by
 * seconds and read the text as a player would, with a disabled text counting as empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "characters/StartGameTimer.h"
#include "content/CountdownLabel.h"
#include "content/RaceContent.h"
#include "platform/animation/Animator.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"

namespace {

TEST(CountdownLabelTest, CountsWholeSecondsLeftRoundedUp) {
    struct Case {
        float time;
        int count;
    };
    // The count is the time left, rounded up: at 1.01 s of 3 there are 1.99 s left, which shows 2.
    // At the end and past it the count stays at 1 and does not reach 0.
    for (const Case& c : {Case{0, 3}, Case{0.01f, 3}, Case{0.99f, 3}, Case{1.01f, 2}, Case{1.99f, 2},
                          Case{2.01f, 1}, Case{2.99f, 1}, Case{3, 1}, Case{3.5f, 1}}) {
        EXPECT_EQ(CountdownLabel::CountAt(c.time, 3), c.count) << c.time;
    }
}

// The real countdown object and a HUD label reading it, built apart as in the game.
class CountdownLabelSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        SceneObject& countdown = scene.CreateObject("Countdown");
        animator = &countdown.AddComponent<Animator>();
        animator->SetController(CountdownController());
        timer = &countdown.AddComponent<StartGameTimer>();
        timer->animator = animator;
        SceneObject& hud = scene.CreateObject("Hud");
        text = &scene.CreateObject("CountText", &hud.GetTransform()).AddComponent<Text>();
        // Leftover text that must not be visible before the countdown starts.
        text->SetText("stale");
        label = &hud.AddComponent<CountdownLabel>();
        label->Label = text;
    }
    void TearDown() override { Time::Reset(); }

    // What a player sees: nothing when the label is off.
    std::string Shown() const { return text->IsEnabled() ? text->GetText() : std::string(); }

    Scene scene;
    // Built from the scene, so it has to be declared after it.
    HeadlessLoop loop{scene};
    Animator* animator = nullptr;
    StartGameTimer* timer = nullptr;
    Text* text = nullptr;
    CountdownLabel* label = nullptr;
};

TEST_F(CountdownLabelSceneTest, ShowsThreeTwoOneThenGoAndHidesAfter) {
    loop.RunSeconds(0.5f);
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(text->IsEnabled());

    int released = 0;
    timer->StartTimer([&released] { ++released; });
    loop.RunSeconds(0.5f);
    EXPECT_EQ(Shown(), "3");
    loop.RunSeconds(1.0f);
    EXPECT_EQ(Shown(), "2");
    loop.RunSeconds(1.0f);
    EXPECT_EQ(Shown(), "1");
    EXPECT_EQ(released, 0);

    // The text turns to "GO!" in the frame the race is released, not before.
    for (int frame = 0; frame < 200 && released == 0; ++frame) {
        // Checked before each step, so "GO!" showing up even one frame ahead of the release fails
        // here.
        EXPECT_NE(Shown(), "GO!");
        loop.Step();
    }
    ASSERT_EQ(released, 1);
    EXPECT_EQ(Shown(), "GO!");
    loop.RunSeconds(label->GoSeconds + 0.2f);
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(text->IsEnabled());
}

TEST_F(CountdownLabelSceneTest, ReplayedCountdownCountsAgainFromThree) {
    timer->StartTimer([] {});
    loop.RunSeconds(4.5f);
    ASSERT_EQ(Shown(), "");
    // The first run is over after 4.5 s, its "GO!" included. Firing the trigger directly replays
    // the animation without a second StartTimer call, and the label has to follow it.
    animator->SetTrigger(StartGameTimer::PlayTrigger);
    loop.RunSeconds(0.3f);
    EXPECT_EQ(Shown(), "3");
}

}  // namespace
