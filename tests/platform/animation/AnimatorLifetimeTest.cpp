/*
 * Tests what happens to animators that are switched off, hidden, reordered or destroyed, above all
 * from inside an event they are sending. A HeadlessLoop steps the scene, its AnimationSystem
 * advances the enabled animators in order, and an event reaches the EventProbe on the same object,
 * which writes to the shared trace and may run OnCall. OnCall is where the tests pull objects away
 * in the middle of a pass. Six frames add about 0.1 s of state time, which explains the frame
 * counts used here.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "tests/platform/animation/AnimatorTestSupport.h"

namespace {

using namespace animator_test;

// ---- enabling, activation, destruction ------------------------------------------------------------

TEST_F(AnimatorTest, DisabledAnimatorAndInactiveObjectDoNotAdvance) {
    HeadlessLoop loop(scene);
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("S", 100);
    Animator& animator = MakeAnimator(controller);
    auto& system = scene.GetOrAddSystem<AnimationSystem>();
    EXPECT_EQ(system.Count(), 1);

    loop.Run(6);
    const float after = animator.StateTime();
    EXPECT_NEAR(after, 0.1f, 1e-4f);

    animator.SetEnabled(false);
    // The count falls at once, before another frame runs, while the animator keeps its state time
    // for later.
    EXPECT_EQ(system.Count(), 0);
    loop.Run(6);
    EXPECT_FLOAT_EQ(animator.StateTime(), after);

    animator.SetEnabled(true);
    animator.GetObject().SetActive(false);
    EXPECT_EQ(system.Count(), 0);
    loop.Run(6);
    EXPECT_FLOAT_EQ(animator.StateTime(), after);

    animator.GetObject().SetActive(true);
    loop.Run(6);
    // Only the two running stretches count: 6 + 6 frames give 0.2 s, and the 12 frames in between
    // add nothing.
    EXPECT_NEAR(animator.StateTime(), 0.2f, 1e-4f);
}

TEST_F(AnimatorTest, InactiveParentStopsChildAnimators) {
    HeadlessLoop loop(scene);
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("S", 100);
    SceneObject& parent = scene.CreateObject("parent");
    SceneObject& child = scene.CreateObject("child", &parent.GetTransform());
    Animator& animator = child.AddComponent<Animator>();
    animator.SetController(controller);
    // Only the parent is switched off; the child's own flag is left alone, so its animator has to
    // follow the parent's state.
    parent.SetActive(false);
    loop.Run(5);
    EXPECT_FLOAT_EQ(animator.StateTime(), 0.0f);
}

TEST_F(AnimatorTest, AnimatorsAdvanceInTheOrderTheyWereEnabled) {
    HeadlessLoop loop(scene);
    auto controller = std::make_shared<AnimatorController>("C");
    // An event at 0 fires in the first step, so a single frame records the order of the pass.
    controller->AddState("S", 1, true).AddEvent("S", 0, "Tick");
    Animator& a = MakeAnimator(controller, "a");
    Animator& b = MakeAnimator(controller, "b");
    Animator& c = MakeAnimator(controller, "c");
    a.GetObject().AddComponent<EventProbe>(trace, "a");
    b.GetObject().AddComponent<EventProbe>(trace, "b");
    c.GetObject().AddComponent<EventProbe>(trace, "c");
    a.SetEnabled(false);
    a.SetEnabled(true);  // enabled again: now last
    loop.Step();
    EXPECT_EQ(trace, (Strings{"b:Tick(0)", "c:Tick(0)", "a:Tick(0)"}));
    auto& system = *scene.GetSystem<AnimationSystem>();
    EXPECT_EQ(system.Animators(), (std::vector<Animator*>{&b, &c, &a}));
}

TEST_F(AnimatorTest, ReceiverThatDestroysTheObjectDuringTheEventIsSafe) {
    HeadlessLoop loop(scene);
    auto controller = std::make_shared<AnimatorController>("C");
    // Both events fall due in the same step and After follows Boom in the list, so After is
    // missing from the trace only because the object was already marked.
    controller->AddState("S", 1, true).AddEvent("S", 0.05f, "Boom").AddEvent("S", 0.05f, "After");
    Animator& animator = MakeAnimator(controller, "bomb");
    auto& probe = animator.GetObject().AddComponent<EventProbe>(trace);
    probe.OnCall = [](EventProbe& self) { self.GetScene().Destroy(self.GetObject()); };
    Ref<SceneObject> bomb(animator.GetObject());
    // Taken once everything is built, so the later difference is what the destruction released.
    const int alive = RefTarget::AliveCount();
    loop.Run(5);
    EXPECT_EQ(trace, (Strings{"probe:Boom(0)"}));  // the step ended with the object marked
    EXPECT_FALSE(bomb);
    EXPECT_EQ(RefTarget::AliveCount(), alive - 3);  // object, animator, probe
    EXPECT_EQ(scene.GetSystem<AnimationSystem>()->Count(), 0);
}

TEST_F(AnimatorTest, ReceiverThatDisablesTheAnimatorDuringTheEventIsSafe) {
    HeadlessLoop loop(scene);
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddTrigger("Go")
        .AddState("S", 1, true)
        .AddEvent("S", 0.05f, "Stop")
        .AddEvent("S", 0.06f, "Later")
        .AddState("T")
        .AddTransition("S", "T", {{ConditionMode::If, "Go"}});
    Animator& animator = MakeAnimator(controller);
    auto& probe = animator.GetObject().AddComponent<EventProbe>(trace);
    probe.OnCall = [&animator](EventProbe&) { animator.SetEnabled(false); };
    // With Go set the way to T is open, so staying in S shows that the disabled animator skipped
    // its transitions as well as its events.
    animator.SetTrigger("Go");
    animator.Advance(0.1f);  // Stop fires, the animator is disabled: Later and the transition wait
    EXPECT_EQ(trace, (Strings{"probe:Stop(0)"}));
    EXPECT_TRUE(animator.IsInState("S"));
    loop.Run(10);
    EXPECT_EQ(trace.size(), 1u);
    // The step that was cut short still counts in full: the state time is 0.1 and not 0.05. The
    // ten frames after it add nothing.
    EXPECT_FLOAT_EQ(animator.StateTime(), 0.1f);
}

TEST_F(AnimatorTest, ReceiverThatHidesTheObjectStopsTheAnimation) {
    HeadlessLoop loop(scene);
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("S", 1, true).AddEvent("S", 0.05f, "Hide");
    Animator& animator = MakeAnimator(controller, "screen");
    auto& probe = animator.GetObject().AddComponent<EventProbe>(trace);
    probe.OnCall = [](EventProbe& self) { self.GetObject().SetActive(false); };
    loop.Run(20);
    EXPECT_EQ(trace.size(), 1u);
    EXPECT_FALSE(animator.GetObject().ActiveSelf());
    animator.GetObject().SetActive(true);
    // 70 frames are about 1.17 s, enough to get from just past 0.05 to the next Hide at 1.05,
    // which hides the object again.
    loop.Run(70);  // one more loop: Hide again
    EXPECT_EQ(trace.size(), 2u);
}

TEST_F(AnimatorTest, EventThatDestroysAnotherAnimatorOfThePassIsSafe) {
    HeadlessLoop loop(scene);
    auto killer = std::make_shared<AnimatorController>("Killer");
    killer->AddState("S", 1, true).AddEvent("S", 0, "Kill");
    auto victim = std::make_shared<AnimatorController>("Victim");
    victim->AddState("S", 1, true).AddEvent("S", 0, "Live");
    Animator& first = MakeAnimator(killer, "killer");
    Animator& second = MakeAnimator(victim, "victim");
    Ref<SceneObject> victimObject(second.GetObject());
    second.GetObject().AddComponent<EventProbe>(trace, "victim");
    auto& probe = first.GetObject().AddComponent<EventProbe>(trace, "killer");
    // Captures a Ref by value and tests it, because the reference second is no longer valid once
    // its object is destroyed.
    probe.OnCall = [victimObject](EventProbe& self) {
        if (victimObject) {
            // Removes the object while its animator is still waiting for its turn in this pass, so
            // the victim's own event at 0 must not show up in the trace.
            self.GetScene().DestroyImmediate(*victimObject);
        }
    };
    loop.Run(3);
    EXPECT_EQ(trace, (Strings{"killer:Kill(0)"}));
    EXPECT_FALSE(victimObject);
}

TEST_F(AnimatorTest, EventThatDisablesALaterAnimatorOfThePassSkipsIt) {
    HeadlessLoop loop(scene);
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("S", 1, true).AddEvent("S", 0, "Tick");
    Animator& first = MakeAnimator(controller, "first");
    Animator& second = MakeAnimator(controller, "second");
    second.GetObject().AddComponent<EventProbe>(trace, "second");
    auto& probe = first.GetObject().AddComponent<EventProbe>(trace, "first");
    // second has its turn later in the same pass. It is switched off before that, so it sends no
    // Tick and its state time stays at 0.
    probe.OnCall = [&second](EventProbe&) { second.GetObject().SetActive(false); };
    loop.Step();
    EXPECT_EQ(trace, (Strings{"first:Tick(0)"}));
    EXPECT_FLOAT_EQ(second.StateTime(), 0.0f);
}

TEST_F(AnimatorTest, AnimatorCreatedDuringThePassStartsOnTheNextFrame) {
    HeadlessLoop loop(scene);
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("S", 1).AddEvent("S", 0, "Spawn");
    auto spawned = std::make_shared<AnimatorController>("Spawned");
    spawned->AddState("S", 10);
    Animator& animator = MakeAnimator(controller);
    Animator* made = nullptr;
    auto& probe = animator.GetObject().AddComponent<EventProbe>(trace);
    // Runs inside the pass. The event at 0 fires once in a state that does not loop, so only one
    // object is spawned.
    probe.OnCall = [&made, spawned](EventProbe& self) {
        made = &self.GetScene().CreateObject("spawned").AddComponent<Animator>();
        made->SetController(spawned);
    };
    loop.Step();
    ASSERT_NE(made, nullptr);
    // The pass that created the animator leaves it out, although it was added at the end of the
    // order.
    EXPECT_FLOAT_EQ(made->StateTime(), 0.0f);
    loop.Step();
    EXPECT_GT(made->StateTime(), 0.0f);
}

TEST_F(AnimatorTest, DestroyedAnimatorComponentLeavesTheSystem) {
    HeadlessLoop loop(scene);
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("S", 10);
    Animator& animator = MakeAnimator(controller);
    Ref<Animator> ref(animator);
    // Destroys the component and not its object; the result is checked after a step, when the
    // removal has been carried out.
    scene.Destroy(animator);
    loop.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(scene.GetSystem<AnimationSystem>()->Count(), 0);
}

TEST_F(AnimatorTest, SceneTeardownWithAnimatorsIsClean) {
    // Counted outside the block, so that scene, loop and animators are gone by the second count.
    const int alive = RefTarget::AliveCount();
    LogCapture log;  // the covers' events have no receiver here
    {
        // Declared before the loop, so the loop is destroyed first and does not outlive the scene
        // it refers to.
        Scene local;
        HeadlessLoop loop(local);
        auto controller = LoadingScreen();
        for (int i = 0; i < 5; ++i) {
            Animator& animator = local.CreateObject("o" + std::to_string(i)).AddComponent<Animator>();
            animator.SetController(controller);
            // Sends each animator from Idle into the cover clip, so the scene is torn down with
            // clips under way.
            animator.SetTrigger("Preload");
        }
        loop.Run(3);
    }
    EXPECT_EQ(RefTarget::AliveCount(), alive);
}

}  // namespace
