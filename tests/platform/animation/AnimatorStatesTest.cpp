/*
 * Steps single animators by hand with Advance and checks the rules for clip events, transitions
 * and state behaviours. A step moves the state time, fires the events it passed and then takes at
 * most one transition, whose new state begins at 0 with no time carried over. Probes and
 * behaviours write to the same trace, so a test can compare the order between them. The first
 * state added is the starting one, and its behaviours are notified while the animator is being
 * made, which is why some tests clear the trace afterwards.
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

// ---- clip events ----------------------------------------------------------------------------------

TEST_F(AnimatorTest, EventAtZeroFiresOnceOnEntering) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("Once", 1).AddEvent("Once", 0, "Start");
    Animator& animator = MakeProbedAnimator(controller);
    // Even a step of no length fires the event at 0, since that event belongs to entering the
    // state.
    animator.Advance(0);
    EXPECT_EQ(trace, (Strings{"probe:Start(0)"}));
    animator.Advance(0.1f);
    // Later steps begin at or beyond 0 without entering again, so the event does not repeat in a
    // state that does not loop.
    animator.Advance(0.1f);
    EXPECT_EQ(trace.size(), 1u);

    // Play enters again: the event at 0 fires again on the next step.
    animator.Play("Once");
    animator.Advance(0.1f);
    EXPECT_EQ(trace.size(), 2u);
}

TEST_F(AnimatorTest, EventsFireInTimeOrderWhateverTheirListOrder) {
    auto controller = std::make_shared<AnimatorController>("C");
    // The list begins with the latest event, yet events fire by their time. B and B2 share 0.4 and
    // keep their list order.
    controller->AddState("S", 1)
        .AddEvent("S", 0.6f, "C")
        .AddEvent("S", 0.2f, "A")
        .AddEvent("S", 0.4f, "B")
        .AddEvent("S", 0.4f, "B2");
    Animator& animator = MakeProbedAnimator(controller);
    // The step passes 0.2 and 0.4 but not 0.6, so C waits for the second step.
    animator.Advance(0.5f);
    EXPECT_EQ(trace, (Strings{"probe:A(0)", "probe:B(0)", "probe:B2(0)"}));
    animator.Advance(0.5f);
    EXPECT_EQ(trace, (Strings{"probe:A(0)", "probe:B(0)", "probe:B2(0)", "probe:C(0)"}));
}

TEST_F(AnimatorTest, NonLoopingStateStopsAtItsLengthAndFiresItsEndEventOnce) {
    auto controller = std::make_shared<AnimatorController>("C");
    // End lies exactly on the length of 0.5 and has to fire; Beyond at 0.7 lies past the length
    // and is not reached.
    controller->AddState("S", 0.5f).AddEvent("S", 0.5f, "End", 4).AddEvent("S", 0.7f, "Beyond");
    Animator& animator = MakeProbedAnimator(controller);
    animator.Advance(0.3f);
    EXPECT_TRUE(trace.empty());
    // 0.3 s of a state 0.5 s long is 0.6 in normalized time.
    EXPECT_NEAR(animator.NormalizedTime(), 0.6f, 1e-6f);
    // 0.3 + 0.3 would be 0.6 s. The time is held at the length of 0.5 instead, and that is enough
    // to reach End.
    animator.Advance(0.3f);
    EXPECT_EQ(trace, (Strings{"probe:End(4)"}));
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
    EXPECT_FLOAT_EQ(animator.StateTime(), 0.5f);
    // Staying at the end must not count as reaching it again, so the trace keeps its single entry.
    animator.Advance(1.0f);
    animator.Advance(1.0f);
    EXPECT_EQ(trace, (Strings{"probe:End(4)"}));
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, LoopingEventsFireOnEveryLoop) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("Run", 1, true).AddEvent("Run", 0, "Start").AddEvent("Run", 0.5f, "Mid");
    Animator& animator = MakeProbedAnimator(controller);
    // Eight steps of 0.25 add up to exactly 2.0 in binary floating point, so the last step does
    // touch the start of the third loop. A step such as 0.1 would leave that to rounding.
    for (int i = 0; i < 8; ++i) {
        animator.Advance(0.25f);
    }
    // Start at 0, 1 and 2 (the step that reaches 2.0 includes it); Mid at 0.5 and 1.5.
    EXPECT_EQ(trace, (Strings{"probe:Start(0)", "probe:Mid(0)", "probe:Start(0)", "probe:Mid(0)",
                              "probe:Start(0)"}));
    // Normalized time counts finished loops and does not wrap back to 0.
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 2.0f);
}

// A step covers the times after its start up to its end. From 0.5 to 3.5 these are 0.75, 1.25,
// 1.75, 2.25, 2.75 and 3.25, and A at 0.25 is not repeated because the first step already passed
// it.
TEST_F(AnimatorTest, ABigStepOverSeveralLoopsFiresEachLoopsEventsInOrder) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("Run", 1, true).AddEvent("Run", 0.25f, "A", 1).AddEvent("Run", 0.75f, "B", 2);
    Animator& animator = MakeProbedAnimator(controller);
    animator.Advance(0.5f);
    EXPECT_EQ(trace, (Strings{"probe:A(1)"}));
    trace.clear();
    animator.Advance(3.0f);  // 0.5 → 3.5: B, A, B, A, B, A
    EXPECT_EQ(trace,
              (Strings{"probe:B(2)", "probe:A(1)", "probe:B(2)", "probe:A(1)", "probe:B(2)", "probe:A(1)"}));
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 3.5f);
}

TEST_F(AnimatorTest, SpeedScalesTheStateTime) {
    auto controller = std::make_shared<AnimatorController>("C");
    // The last argument is the speed: 0.25 s at speed 2 moves the state time by 0.5, which reaches
    // Half.
    controller->AddState("Fast", 1, true, 2).AddEvent("Fast", 0.5f, "Half");
    // At speed 0 the state stays at its start, however long the step is.
    controller->AddState("Held", 1, false, 0);
    Animator& animator = MakeProbedAnimator(controller);
    animator.Advance(0.25f);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.5f);
    EXPECT_EQ(trace.size(), 1u);
    animator.Play("Held");
    animator.Advance(1);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, EventsAreDeliveredToEveryReceiverInComponentOrder) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("S", 1).AddEvent("S", 0.1f, "Hit", 3);
    Animator& animator = MakeAnimator(controller);
    SceneObject& object = animator.GetObject();
    // The third argument limits this probe to one function name, so Hit is declined here and goes
    // on to the next receivers.
    object.AddComponent<EventProbe>(trace, "first", "Other");  // declines Hit
    object.AddComponent<EventProbe>(trace, "second");
    object.AddComponent<EventProbe>(trace, "third");
    // A receiver on another object does not hear it.
    scene.CreateObject("elsewhere").AddComponent<EventProbe>(trace, "elsewhere");
    LogCapture log;
    animator.Advance(0.2f);
    EXPECT_EQ(trace, (Strings{"second:Hit(3)", "third:Hit(3)"}));
    // A receiver that declines is no reason for a warning as long as another one takes the event.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(AnimatorTest, AnEventNobodyTakesIsOneWarningNamingFunctionAndObject) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("S", 1).AddEvent("S", 0.1f, "FootStep", 2);
    Animator& animator = MakeAnimator(controller, "Hero");
    // There is a receiver on the object, but it takes a different function, which counts the same
    // as having none.
    animator.GetObject().AddComponent<EventProbe>(trace, "probe", "SomethingElse");
    LogCapture log;
    animator.Advance(0.5f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("FootStep"), 1);
    EXPECT_EQ(log.Count("Hero"), 1);
    EXPECT_TRUE(trace.empty());
}

// ---- transitions ----------------------------------------------------------------------------------

TEST_F(AnimatorTest, ExitTimeTransitionFiresWhenFromReachesIt) {
    auto controller = std::make_shared<AnimatorController>("C");
    // The exit time is a fraction of the length and not seconds: 0.5 of the 2 s state A is 1 s, so
    // one step of half a second is not enough.
    controller->AddState("A", 2).AddState("B", 1).AddExitTransition("A", "B", 0.5f);
    Animator& animator = MakeAnimator(controller);
    animator.Advance(0.5f);
    EXPECT_TRUE(animator.IsInState("A"));
    animator.Advance(0.5f);  // normalized 0.5
    EXPECT_TRUE(animator.IsInState("B"));
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.0f);  // the rest of the step is not carried over
}

// The exit time is not a single moment that can be missed. Once passed it stays fulfilled, and the
// transition waits for Ready.
TEST_F(AnimatorTest, ExitTimeAndConditionMustBothHold) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddBool("Ready")
        .AddState("A", 1, true)
        .AddState("B")
        .AddExitTransition("A", "B", 1, {{ConditionMode::If, "Ready"}});
    Animator& animator = MakeAnimator(controller);
    animator.Advance(1.5f);  // past the exit time, but not ready
    EXPECT_TRUE(animator.IsInState("A"));
    animator.SetBool("Ready", true);
    animator.Advance(0.01f);  // a looping state's normalized time keeps growing: still ≥ 1
    EXPECT_TRUE(animator.IsInState("B"));
}

TEST_F(AnimatorTest, IntConditionsCompareWithTheThreshold) {
    auto controller = std::make_shared<AnimatorController>("Character");
    // An empty source name stands for any state. The order of the four transitions matters below,
    // where two of them can hold at once.
    controller->AddInt("State")
        .AddState("idle", 1, true)
        .AddState("three", 1, true)
        .AddState("big", 1, true)
        .AddState("small", 1, true)
        .AddTransition("", "three", {{ConditionMode::Equals, "State", 3}})
        .AddTransition("", "big", {{ConditionMode::Greater, "State", 10}})
        .AddTransition("", "small", {{ConditionMode::Less, "State", 0}})
        .AddTransition("three", "idle", {{ConditionMode::NotEqual, "State", 3}});
    auto behaviour = std::make_shared<TraceBehaviour>(trace);
    controller->AddBehaviour("three", behaviour);
    Animator& animator = MakeAnimator(controller);
    // State has not been set yet and none of the any-state conditions holds, so the animator stays
    // in idle.
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("idle"));
    animator.SetInteger("State", 3);
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("three"));
    animator.Advance(0.1f);
    animator.Advance(0.1f);
    // The any-state transition does not re-enter the state it is in.
    EXPECT_EQ(trace, (Strings{"enter:three"}));
    const struct {
        int Value;
        const char* State;
    } steps[] = {{11, "big"}, {-1, "small"}, {3, "three"}, {0, "idle"}};
    // At 11 both the way to big and the NotEqual way out of three hold, and big wins because it
    // comes earlier in the list. At 0 none of the any-state conditions holds, since 0 is not less
    // than 0, so three falls back to idle.
    for (const auto& step : steps) {
        animator.SetInteger("State", step.Value);
        animator.Advance(0.1f);
        EXPECT_TRUE(animator.IsInState(step.State)) << "State " << step.Value;
    }
}

TEST_F(AnimatorTest, FloatConditions) {
    auto controller = std::make_shared<AnimatorController>("C");
    // 0.5 is the value before the first SetFloat. It is below 1, but the Less condition belongs to
    // the transition out of Run, so Walk stays.
    controller->AddFloat("Speed", 0.5f)
        .AddState("Walk", 1, true)
        .AddState("Run", 1, true)
        .AddTransition("Walk", "Run", {{ConditionMode::Greater, "Speed", 1}})
        .AddTransition("Run", "Walk", {{ConditionMode::Less, "Speed", 1}});
    Animator& animator = MakeAnimator(controller);
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.5f);
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("Walk"));
    animator.SetFloat("Speed", 1.5f);
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("Run"));
    animator.SetFloat("Speed", 0.2f);
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("Walk"));
}

TEST_F(AnimatorTest, TriggersStaySetUntilConsumedOrReset) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddTrigger("Jump")
        .AddBool("Grounded", false)
        .AddState("Air", 1, true)
        .AddState("Ground", 1, true)
        .AddState("Jumping", 1, true)
        .AddTransition("Air", "Ground", {{ConditionMode::If, "Grounded"}})
        .AddTransition("Ground", "Jumping", {{ConditionMode::If, "Jump"}});
    Animator& animator = MakeAnimator(controller);
    animator.SetTrigger("Jump");
    animator.Advance(0.1f);
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsTriggerSet("Jump"));  // no transition from Air tests it: it waits
    animator.SetBool("Grounded", true);
    // This step goes from Air to Ground. Jump is left alone, since it is the transition out of
    // Ground that tests it, and a step takes one transition only.
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("Ground"));
    EXPECT_TRUE(animator.IsTriggerSet("Jump"));
    // Taking the transition that tests Jump uses the trigger up.
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("Jumping"));
    EXPECT_FALSE(animator.IsTriggerSet("Jump"));

    // Play returns to Ground directly, so the next step would jump again if the reset had not
    // cleared the trigger.
    animator.Play("Ground");
    animator.SetTrigger("Jump");
    animator.ResetTrigger("Jump");
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("Ground"));
}

TEST_F(AnimatorTest, AtMostOneTransitionPerStepInListOrder) {
    auto controller = std::make_shared<AnimatorController>("C");
    // The transitions have no conditions and no exit time, so each is open as soon as its source
    // state is current. Without the limit of one per step, the first Advance would run through B
    // straight to C.
    controller->AddState("A")
        .AddState("B")
        .AddState("C")
        .AddState("D")
        .AddTransition("A", "B")
        .AddTransition("A", "D")  // later in the list: A → B wins
        .AddTransition("B", "C");
    Animator& animator = MakeAnimator(controller);
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("B"));
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("C"));
    // C has no way out, so a further step changes nothing.
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("C"));
}

TEST_F(AnimatorTest, AnyStateTransitionsInListOrderWithTheOthers) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddTrigger("Hit")
        .AddState("A")
        .AddState("B")
        .AddState("Hurt")
        .AddTransition("A", "B", {{ConditionMode::If, "Hit"}})
        .AddTransition("", "Hurt", {{ConditionMode::If, "Hit"}});
    Animator& animator = MakeAnimator(controller);
    animator.SetTrigger("Hit");
    // Both transitions test Hit. The first one that holds is taken and uses the trigger up, so
    // Hurt is not entered in this step or by what is left over.
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("B"));  // A → B comes first in the list
    // Has to be set again, because the transition to B consumed it.
    animator.SetTrigger("Hit");
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("Hurt"));
    animator.SetTrigger("Hit");
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("Hurt"));
    EXPECT_TRUE(animator.IsTriggerSet("Hit"));  // the any-state transition did not fire into Hurt
}

TEST_F(AnimatorTest, EventsBeforeTheTransitionOfTheSameStep) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("A", 0.5f)
        .AddEvent("A", 0.5f, "AtEnd")
        .AddState("B", 1)
        .AddEvent("B", 0, "BStart")
        .AddExitTransition("A", "B");
    auto behaviour = std::make_shared<TraceBehaviour>(trace);
    controller->AddBehaviour("A", behaviour).AddBehaviour("B", behaviour);
    Animator& animator = MakeProbedAnimator(controller);
    // The step is twice the length of A. AtEnd fires at 0.5, then A is left for B, and the other
    // half of the step is dropped. BStart therefore has to wait for the next Advance, even though
    // it lies at 0.
    animator.Advance(1);
    EXPECT_EQ(trace, (Strings{"enter:A", "probe:AtEnd(0)", "exit:A", "enter:B"}));
    animator.Advance(0.1f);
    EXPECT_EQ(trace.back(), "probe:BStart(0)");
}

// ---- behaviours -----------------------------------------------------------------------------------

TEST_F(AnimatorTest, StateBehavioursHearExitThenEnter) {
    auto controller = LoadingScreen();
    // The prefix tells the two behaviours apart in the trace. first is attached to both states,
    // second only to Idle, so entering Cover brings a single entry from first.
    auto first = std::make_shared<TraceBehaviour>(trace, "1.");
    auto second = std::make_shared<TraceBehaviour>(trace, "2.");
    controller->AddBehaviour("Idle", first).AddBehaviour("Idle", second).AddBehaviour("Cover", first);
    // Records which state the animator reports while a callback runs: still the old one on exit,
    // already the new one on enter.
    first->OnExit = [this](Animator& animator, const AnimatorState&) {
        trace.push_back("exit sees " + animator.CurrentState()->Name);
    };
    first->OnEnter = [this](Animator& animator, const AnimatorState&) {
        trace.push_back("enter sees " + animator.CurrentState()->Name + " at " +
                        std::to_string(animator.NormalizedTime()));
    };
    Animator& animator = MakeAnimator(controller);
    EXPECT_EQ(trace, (Strings{"1.enter:Idle", "enter sees Idle at 0.000000", "2.enter:Idle"}));
    trace.clear();

    animator.SetTrigger("Preload");
    animator.Advance(0.1f);
    EXPECT_EQ(trace, (Strings{"1.exit:Idle", "exit sees Idle", "2.exit:Idle", "1.enter:Cover",
                              "enter sees Cover at 0.000000"}));
    trace.clear();

    // Play jumps at once with the same notifications, also into the current state.
    animator.Play("Cover", 0.5f);
    EXPECT_EQ(trace,
              (Strings{"1.exit:Cover", "exit sees Cover", "1.enter:Cover", "enter sees Cover at 0.500000"}));
    trace.clear();
    LogCapture log;       // the cover event has no receiver here
    animator.Advance(1);  // exit time back to Idle
    EXPECT_EQ(trace, (Strings{"1.exit:Cover", "exit sees Cover", "1.enter:Idle",
                              "enter sees Idle at 0.000000", "2.enter:Idle"}));
}

TEST_F(AnimatorTest, PlayFromInsideABehaviourIsCarriedOutAfterTheCurrentNotifications) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("A").AddState("B").AddState("C");
    auto first = std::make_shared<TraceBehaviour>(trace, "1.");
    auto second = std::make_shared<TraceBehaviour>(trace, "2.");
    controller->AddBehaviour("A", first).AddBehaviour("B", first).AddBehaviour("B", second);
    controller->AddBehaviour("C", first);
    // Calls Play while the behaviours of B are still being notified. Jumping at once would let
    // first leave B before second had heard of entering it, so the request has to wait until the
    // list is done.
    first->OnEnter = [](Animator& animator, const AnimatorState& state) {
        if (state.Name == "B") {
            animator.Play("C");
        }
    };
    Animator& animator = MakeAnimator(controller);
    // Drops the entry for A, which was written while the animator was being made.
    trace.clear();
    animator.Play("B");
    // Every behaviour of B hears the enter before B is left for C.
    EXPECT_EQ(trace, (Strings{"1.exit:A", "1.enter:B", "2.enter:B", "1.exit:B", "2.exit:B", "1.enter:C"}));
    EXPECT_TRUE(animator.IsInState("C"));
}

TEST_F(AnimatorTest, BehavioursThatKeepChangingTheStateAreStopped) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("A").AddState("B");
    auto pingPong = std::make_shared<TraceBehaviour>(trace);
    // Entering A asks for B and entering B asks for A, so without a limit the very first entry
    // would not come to an end.
    pingPong->OnEnter = [](Animator& animator, const AnimatorState& state) {
        animator.Play(state.Name == "A" ? "B" : "A");
    };
    controller->AddBehaviour("A", pingPong).AddBehaviour("B", pingPong);
    // Has to exist before the animator, because the chain of changes already runs while the
    // animator is being made.
    LogCapture log;
    Animator& animator = MakeAnimator(controller);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    // The chain is cut off with a current state in place, and the animator can still be advanced
    // afterwards.
    EXPECT_NE(animator.CurrentState(), nullptr);
    animator.Advance(0.1f);
}

TEST_F(AnimatorTest, SetControllerFromABehaviourIsSafe) {
    auto other = std::make_shared<AnimatorController>("Other");
    other->AddInt("Other", 5).AddState("X");
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("A").AddState("B").AddTransition("A", "B");
    auto swapper = std::make_shared<TraceBehaviour>(trace);
    // Watches the old controller without keeping it alive, so expired() tells whether the animator
    // has let go of it.
    std::weak_ptr<AnimatorController> watched = controller;
    // Captures only other. Capturing controller as a shared pointer would make it own itself
    // through its behaviour, and it would not expire.
    swapper->OnExit = [other](Animator& animator, const AnimatorState&) { animator.SetController(other); };
    controller->AddBehaviour("A", swapper);
    Animator& animator = MakeAnimator(controller);
    controller.reset();  // the animator holds the only reference now
    // The step chooses A to B, but the exit callback replaces the controller on the way, so B is
    // not entered and the animator starts in X with the parameters of the new controller. The old
    // controller owns the behaviour whose callback is running, so it has to last until that
    // returns; by the end of the step it is released.
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("X"));
    EXPECT_EQ(animator.GetInteger("Other"), 5);
    EXPECT_TRUE(watched.expired());
    // X has no behaviour attached, so entering it leaves no entry here.
    EXPECT_EQ(trace, (Strings{"enter:A", "exit:A"}));
}

}  // namespace
