/*
 * Checks AnimatorController and Animator from building and validating a controller to playing it
 * and misusing it. Time moves either through direct Advance calls, which need no frame loop, or
 * through a HeadlessLoop that steps the fixture's scene on the clock in Time. Probes and
 * behaviours append lines to the fixture's trace, so comparing that trace proves both which
 * callbacks ran and in what order. LogCapture counts what is logged while it is in place, so where
 * a test creates it decides which warnings it sees.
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

// ---- controllers ----------------------------------------------------------------------------------

TEST_F(AnimatorTest, ControllerBuildsFluentlyAndFindsStates) {
    auto controller = LoadingScreen();
    ASSERT_EQ(controller->States.size(), 2u);
    ASSERT_NE(controller->FindState("Cover"), nullptr);
    EXPECT_FLOAT_EQ(controller->FindState("Cover")->Length, 0.5f);
    ASSERT_EQ(controller->FindState("Cover")->Events.size(), 1u);
    EXPECT_EQ(controller->FindState("Cover")->Events[0].FunctionName, "EntityOnAnimationEvent");
    EXPECT_EQ(controller->FindState("Nope"), nullptr);
    // No default has been set yet, so the entry state falls back to the first one added; the
    // SetDefaultState call that follows overrides this.
    EXPECT_EQ(controller->EntryState()->Name, "Idle");
    controller->SetDefaultState("Cover");
    EXPECT_EQ(controller->EntryState()->Name, "Cover");
    EXPECT_TRUE(controller->Validate().empty());
    ASSERT_NE(controller->FindParameter("Preload"), nullptr);
    EXPECT_EQ(controller->FindParameter("Preload")->Type, AnimatorParameterType::Trigger);
}

TEST_F(AnimatorTest, ControllerAsPlainAggregate) {
    auto controller = std::make_shared<AnimatorController>();
    // The last value, 2, is the starting integer that GetInteger returns below before anything is
    // set.
    controller->Parameters.push_back({"State", AnimatorParameterType::Int, 0, 2});
    controller->States.push_back(AnimatorState{"Idle", 1, true, 1, {}, {}});
    controller->States.push_back(AnimatorState{"Run", 0.5f, true, 1, {{0.25f, "Step", 7}}, {}});
    controller->Transitions.push_back({"", "Run", {{ConditionMode::Equals, "State", 3}}});
    controller->DefaultState = "Idle";
    Animator& animator = MakeAnimator(controller);
    EXPECT_EQ(animator.GetInteger("State"), 2);
    EXPECT_TRUE(animator.IsInState("Idle"));
    animator.SetInteger("State", 3);
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("Run"));
}

TEST_F(AnimatorTest, ValidationProblemsAreLoggedOnSetController) {
    auto controller = std::make_shared<AnimatorController>("Broken");
    controller->AddInt("State").AddTrigger("Go").AddState("A").SetDefaultState("Missing");
    controller->AddTransition("A", "Nowhere");
    controller->AddTransition("Ghost", "A");
    controller->AddTransition("", "A", {{ConditionMode::If, "Unknown"}});
    controller->AddTransition("", "A", {{ConditionMode::Greater, "Go", 1}});
    // Starts after the building calls and before MakeAnimator, whose SetController call runs the
    // validation, so the count covers that step and not the construction.
    LogCapture log;
    Animator& animator = MakeAnimator(controller, "broken object");
    // One for the missing default plus one for each of the four transitions: an absent target, an
    // absent source, an undeclared parameter, and a Greater comparison on a trigger. The last has
    // no text check of its own below, so this count is what covers it.
    EXPECT_EQ(log.Count(LogLevel::Warning), 5);
    EXPECT_TRUE(log.Contains("Missing"));
    EXPECT_TRUE(log.Contains("Nowhere"));
    EXPECT_TRUE(log.Contains("Ghost"));
    EXPECT_TRUE(log.Contains("Unknown"));
    EXPECT_TRUE(log.Contains("broken object"));
    EXPECT_TRUE(animator.IsInState("A"));  // the first state stands in for the missing default
    animator.Advance(0.1f);                // none of the broken transitions fires
    EXPECT_TRUE(animator.IsInState("A"));
}

TEST_F(AnimatorTest, AddEventToAMissingStateWarns) {
    LogCapture log;
    AnimatorController controller("C");
    // The controller has no states at all, so the event has nothing to attach to. A state must be
    // added before its events, and the warning comes at build time without an animator being
    // involved.
    controller.AddEvent("Nope", 0, "Fn");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("Nope"));
}

// ---- the loading screen through a real frame loop -------------------------------------------------

TEST_F(AnimatorTest, LoadingScreenCoverEventReachesReceiverOnceAtTheRightFrame) {
    Time::SetTargetFrameRate(50);  // frames of 0.02 s
    HeadlessLoop loop(scene);
    Animator& animator = MakeAnimator(LoadingScreen(), "UISimpleLoadingScreen");
    auto& receiver = animator.GetObject().AddComponent<EventProbe>(trace, "screen", "EntityOnAnimationEvent");

    loop.Run(10);
    EXPECT_TRUE(animator.IsInState("Idle"));
    EXPECT_EQ(receiver.Calls, 0);

    animator.SetTrigger("Preload");
    loop.Step();  // frame 11: the transition fires after the step; Cover starts at 0
    EXPECT_TRUE(animator.IsInState("Cover"));
    EXPECT_FALSE(animator.IsTriggerSet("Preload"));  // consumed
    // Cover is at time 0 on this frame, which makes it the base for the event frame: 0.4 s / 0.02
    // s = 20 frames later.
    const int coverFrame = Time::FrameCount();

    // 0.4 s into Cover is 20 frames later.
    for (int i = 1; i < 20; ++i) {
        // The last of these 19 steps brings Cover to 0.38 s, still short of the event at 0.4 s.
        loop.Step();
        ASSERT_EQ(receiver.Calls, 0) << "frame " << i << " of Cover";
    }
    loop.Step();
    EXPECT_EQ(receiver.Calls, 1);
    EXPECT_EQ(receiver.LastFrame, coverFrame + 20);
    EXPECT_EQ(trace, (Strings{"screen:EntityOnAnimationEvent(1)"}));
    EXPECT_TRUE(animator.IsInState("Cover"));

    // The cover ends at 0.5 s (5 frames later) and goes back to Idle through its exit time.
    loop.Run(4);
    EXPECT_TRUE(animator.IsInState("Cover"));
    // Step 25 of Cover: 25 x 0.02 s = 0.5 s, its full length. The four steps before it stop at
    // 0.48 s.
    loop.Step();
    EXPECT_TRUE(animator.IsInState("Idle"));

    // 100 frames are 2 s, two passes of the looping Idle; the event belongs to Cover and must not
    // come again without a new trigger.
    loop.Run(100);
    EXPECT_EQ(receiver.Calls, 1);
    EXPECT_TRUE(animator.IsInState("Idle"));

    // A second Preload covers again and raises the event again.
    animator.SetTrigger("Preload");
    // Enough for a whole round: one frame to enter Cover, 20 more to the event and 5 more to its
    // end make 26 of the 30.
    loop.Run(30);
    EXPECT_EQ(receiver.Calls, 2);
}

TEST_F(AnimatorTest, AnimationStageRunsAfterUpdateAndBeforeLateUpdate) {
    class StageProbe : public Component {
    public:
        explicit StageProbe(Strings& trace) : _trace(trace) {}

    protected:
        void Update() override { _trace.push_back("Update"); }
        void LateUpdate() override { _trace.push_back("LateUpdate"); }

    private:
        // Refers to the fixture's trace, which is declared before scene and is therefore destroyed
        // after it.
        Strings& _trace;
    };
    auto controller = std::make_shared<AnimatorController>("C");
    // An event at time 0 is raised by the first step, so a single frame is enough to place it
    // between the two callbacks.
    controller->AddState("S", 1, true).AddEvent("S", 0, "Fn");
    Animator& animator = MakeAnimator(controller);
    animator.GetObject().AddComponent<StageProbe>(trace);
    animator.GetObject().AddComponent<EventProbe>(trace, "event");
    HeadlessLoop loop(scene);
    loop.Step();
    EXPECT_EQ(trace, (Strings{"Update", "event:Fn(0)", "LateUpdate"}));
    // The test never adds this system itself; finding it shows that the setup above is enough to
    // have it in the scene.
    EXPECT_NE(scene.GetSystem<AnimationSystem>(), nullptr);
}

TEST_F(AnimatorTest, TimeScaleSlowsTheAnimation) {
    Time::SetTargetFrameRate(50);
    HeadlessLoop loop(scene);
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("S", 10);
    Animator& animator = MakeAnimator(controller);
    Time::SetTimeScale(0.5f);
    loop.Run(10);
    // 10 frames x 0.02 s x 0.5 = 0.1 s. The tolerance absorbs rounding from adding up the steps,
    // and the 10 s state is far from its end.
    EXPECT_NEAR(animator.StateTime(), 0.1f, 1e-5f);
}

// ---- misuse ---------------------------------------------------------------------------------------

TEST_F(AnimatorTest, UnknownOrWrongTypedParametersWarnAndChangeNothing) {
    auto controller = std::make_shared<AnimatorController>("Character");
    controller->AddInt("State", 2).AddFloat("Speed", 1.5f).AddBool("On", true).AddTrigger("Go").AddState("S");
    Animator& animator = MakeAnimator(controller, "Bot");
    LogCapture log;

    animator.SetInteger("Stat", 3);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    // The quotes are part of the search text, so a message naming "State" would not match.
    EXPECT_EQ(log.Count("\"Stat\""), 1);
    EXPECT_EQ(log.Count("Bot"), 1);
    log.Clear();

    EXPECT_EQ(animator.GetInteger("Nope"), 0);
    EXPECT_FLOAT_EQ(animator.GetFloat("Nope"), 0.0f);
    EXPECT_FALSE(animator.GetBool("Nope"));
    animator.SetTrigger("Nope");
    animator.ResetTrigger("Nope");
    // Three getters, which return the zero value of their type, and two trigger calls give one
    // warning apiece.
    EXPECT_EQ(log.Count(LogLevel::Warning), 5);
    EXPECT_EQ(log.Count("Nope"), 5);
    log.Clear();

    // Wrong type counts as unknown.
    animator.SetInteger("Speed", 4);
    animator.SetFloat("State", 4);
    animator.SetBool("Go", true);
    animator.SetTrigger("On");
    // State holds 2, yet reading it as a float gives 0: values are not converted between types.
    EXPECT_FLOAT_EQ(animator.GetFloat("State"), 0.0f);
    EXPECT_EQ(animator.GetInteger("Speed"), 0);
    // Four setters and two getters used the wrong type.
    EXPECT_EQ(log.Count(LogLevel::Warning), 6);
    log.Clear();
    // Reading with the right types shows the starting values survived the rejected setters, and
    // that correct access logs nothing.
    EXPECT_EQ(animator.GetInteger("State"), 2);
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 1.5f);
    EXPECT_TRUE(animator.GetBool("On"));
    EXPECT_FALSE(animator.IsTriggerSet("Go"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);

    EXPECT_TRUE(animator.HasParameter("State"));
    EXPECT_TRUE(animator.HasParameter("Go"));
    EXPECT_FALSE(animator.HasParameter("Nope"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);  // HasParameter never warns
}

TEST_F(AnimatorTest, PlayOfAnUnknownStateWarnsAndStays) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("A", 1);
    auto behaviour = std::make_shared<TraceBehaviour>(trace);
    controller->AddBehaviour("A", behaviour);
    Animator& animator = MakeAnimator(controller);
    animator.Advance(0.5f);
    // Drops anything written while A was entered, so the final check sees just what Play causes.
    trace.clear();
    LogCapture log;
    animator.Play("Missing");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("Missing"));
    EXPECT_TRUE(animator.IsInState("A"));
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.5f);
    // No exit or enter line means A was not left and restarted, which the unchanged time of 0.5
    // also confirms.
    EXPECT_TRUE(trace.empty());
}

TEST_F(AnimatorTest, WithoutControllerEverythingIsANoOp) {
    SceneObject& object = scene.CreateObject("bare");
    Animator& animator = object.AddComponent<Animator>();
    HeadlessLoop loop(scene);
    LogCapture log;
    EXPECT_EQ(animator.Controller(), nullptr);
    animator.SetInteger("State", 1);
    animator.SetFloat("F", 1);
    animator.SetBool("B", true);
    animator.SetTrigger("T");
    animator.ResetTrigger("T");
    animator.Play("Idle");
    animator.Advance(1);
    loop.Run(3);
    EXPECT_EQ(animator.GetInteger("State"), 0);
    EXPECT_FLOAT_EQ(animator.GetFloat("F"), 0.0f);
    EXPECT_FALSE(animator.GetBool("B"));
    EXPECT_FALSE(animator.HasParameter("State"));
    EXPECT_EQ(animator.CurrentState(), nullptr);
    EXPECT_FALSE(animator.IsInState("Idle"));
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.0f);
    // Counts entries of all levels, not just warnings: the unknown names used above stay silent
    // while there is no controller, unlike with one.
    EXPECT_EQ(log.Entries().size(), 0u);

    // An empty controller: parameters work, there is no state.
    auto empty = std::make_shared<AnimatorController>("Empty");
    empty->AddInt("State");
    animator.SetController(empty);
    animator.SetInteger("State", 4);
    EXPECT_EQ(animator.GetInteger("State"), 4);
    animator.Advance(1);
    EXPECT_EQ(animator.CurrentState(), nullptr);

    // Detaching drops the parameter values too, so the 4 stored above reads as 0 again.
    animator.SetController(nullptr);
    EXPECT_EQ(animator.GetInteger("State"), 0);
}

TEST_F(AnimatorTest, SetControllerResetsParametersAndEntersTheDefaultState) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddInt("State", 1).AddTrigger("T").AddState("A").AddState("B").SetDefaultState("B");
    Animator& animator = MakeAnimator(controller);
    EXPECT_TRUE(animator.IsInState("B"));
    EXPECT_EQ(animator.Controller(), controller.get());
    animator.SetInteger("State", 9);
    animator.SetTrigger("T");
    animator.Play("A");
    animator.Advance(0.3f);
    // Passing the controller already in use is still a full restart. State goes from 9 back to 1,
    // which also shows that SetInteger did not overwrite the default held by the shared
    // controller.
    animator.SetController(controller);
    EXPECT_EQ(animator.GetInteger("State"), 1);
    EXPECT_FALSE(animator.IsTriggerSet("T"));
    EXPECT_TRUE(animator.IsInState("B"));
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, PlayAtANormalizedTime) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("Once", 2).AddState("Loop", 2, true);
    Animator& animator = MakeAnimator(controller);
    animator.Play("Once", 0.25f);
    // The start is a fraction of the length: 0.25 x 2 s = 0.5 s.
    EXPECT_FLOAT_EQ(animator.StateTime(), 0.5f);
    animator.Play("Once", 3);  // clamped to the end
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
    animator.Play("Loop", 2.5f);
    // A looping state keeps the whole passes in its normalized time: 2.5 means two finished loops
    // and half of the third. Once, which does not loop, stopped at 1.
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 2.5f);
    animator.Play("Loop", -1);
    // A negative start is raised to 0 and does not wrap to the end of the loop.
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, ZeroLengthStateIsOverAtOnce) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("Flash", 0, true)
        .AddEvent("Flash", 0, "Fire")
        .AddState("After")
        .AddExitTransition("Flash", "After");
    // The probe joins after SetController has entered Flash, yet it still receives the event, so
    // the event at time 0 is raised by Advance and not on entry.
    Animator& animator = MakeProbedAnimator(controller);
    // With a length of 0 there is no fraction to compute; the state counts as finished from the
    // start.
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
    animator.Advance(5);
    // One call, although Flash is marked as looping and the step is 5 s long: a zero-length loop
    // must not repeat its events.
    EXPECT_EQ(trace, (Strings{"probe:Fire(0)"}));
    EXPECT_TRUE(animator.IsInState("After"));
}

TEST_F(AnimatorTest, HugeStepOnATinyLoopIsBounded) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("Buzz", 1e-6f, true).AddEvent("Buzz", 0, "Tick");
    Animator& animator = MakeAnimator(controller);
    auto& probe = animator.GetObject().AddComponent<EventProbe>(trace);
    LogCapture log;
    // 10 s over a loop of 1e-6 s would be about ten million passes, each with a Tick. The animator
    // has to cut this short, at no more than 1000 calls here, and report it with a single warning.
    animator.Advance(10);
    EXPECT_LE(probe.Calls, 1000);
    EXPECT_GT(probe.Calls, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

}  // namespace
