/*
 * Tests the animation layer from the description of a state machine to the events it delivers. A
 * controller is shared data; an animator given one enters its entry state at once, and time then
 * moves either through direct Advance calls or through a headless frame loop. Within one step the
 * state time moves first, due clip events go out next, and at most one transition follows, with
 * exit notifications before enter notifications. Probes and trace behaviours write into the
 * fixture's list of strings, so many tests check order by comparing that list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/animation/AnimationEventReceiver.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/StateMachineBehaviour.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"

namespace {

using Strings = std::vector<std::string>;
using ControllerPtr = std::shared_ptr<const AnimatorController>;

// Takes the clip events naming Accepts (all when empty), writes "Label:Function(parameter)" to the
// trace and runs OnCall after recording.
class EventProbe : public Component, public AnimationEventReceiver {
public:
    explicit EventProbe(Strings& trace, std::string label = "probe", std::string accepts = "")
        : Label(std::move(label)), Accepts(std::move(accepts)), _trace(trace) {}

    bool OnAnimationClipEvent(std::string_view functionName, int parameter) override {
        // Returning false declines the event. If every receiver on the object declines, the
        // animator logs a warning, so this answer decides more than what lands in the trace.
        if (!Accepts.empty() && functionName != Accepts) {
            return false;
        }
        ++Calls;
        LastFrame = Time::FrameCount();
        _trace.push_back(Label + ":" + std::string(functionName) + "(" + std::to_string(parameter) + ")");
        // The hook comes after the bookkeeping, because it may destroy, hide or disable the object
        // that carries this probe, and the call must be on record by then.
        if (OnCall) {
            OnCall(*this);
        }
        return true;
    }

    std::string Label;
    std::string Accepts;
    int Calls = 0;
    int LastFrame = -1;
    std::function<void(EventProbe&)> OnCall;

private:
    Strings& _trace;
};

// Writes "enter:State" / "exit:State" (with its label when given) and runs the optional hooks.
class TraceBehaviour : public StateMachineBehaviour {
public:
    explicit TraceBehaviour(Strings& trace, std::string label = "")
        : _trace(trace), _label(std::move(label)) {}

    void OnStateEnter(Animator& animator, const AnimatorState& state) override {
        // The entry is written before the hook runs, so text added by the hook, or notifications
        // caused by it, follow the line for this state.
        _trace.push_back(_label + "enter:" + state.Name);
        if (OnEnter) {
            OnEnter(animator, state);
        }
    }
    void OnStateExit(Animator& animator, const AnimatorState& state) override {
        _trace.push_back(_label + "exit:" + state.Name);
        if (OnExit) {
            OnExit(animator, state);
        }
    }

    std::function<void(Animator&, const AnimatorState&)> OnEnter;
    std::function<void(Animator&, const AnimatorState&)> OnExit;

private:
    Strings& _trace;
    std::string _label;
};

class AnimatorTest : public ::testing::Test {
protected:
    // Time is global. Resetting it on both sides keeps a frame rate or time scale set by one test
    // out of the next.
    AnimatorTest() { Time::Reset(); }
    ~AnimatorTest() override { Time::Reset(); }

    // An object carrying an animator that plays controller.
    Animator& MakeAnimator(std::shared_ptr<AnimatorController> controller, std::string name = "object") {
        SceneObject& object = scene.CreateObject(std::move(name));
        Animator& animator = object.AddComponent<Animator>();
        // Setting the controller already enters the entry state and notifies its behaviours.
        // Hooks, trace expectations and log captures for that first entry must be in place before
        // MakeAnimator is called.
        animator.SetController(std::move(controller));
        return animator;
    }

    // The loading screen: "Preload" covers the screen, event 1 when covered, back to
    // idle at the end of the cover animation.
    static std::shared_ptr<AnimatorController> LoadingScreen() {
        auto controller = std::make_shared<AnimatorController>("LoadingScreen");
        controller->AddTrigger("Preload")
            .AddState("Idle", 1, true)
            .AddState("Cover", 0.5f)
            .AddEvent("Cover", 0.4f, "EntityOnAnimationEvent", 1)
            .AddTransition("Idle", "Cover", {{ConditionMode::If, "Preload"}})
            .AddExitTransition("Cover", "Idle");
        return controller;
    }

    // Declared before scene and therefore destroyed after it: the probes in the scene hold
    // references to this list.
    Strings trace;
    Scene scene;
};

// ---- controllers ----------------------------------------------------------------------------------

TEST_F(AnimatorTest, ControllerBuildsFluentlyAndFindsStates) {
    auto controller = LoadingScreen();
    ASSERT_EQ(controller->States.size(), 2u);
    ASSERT_NE(controller->FindState("Cover"), nullptr);
    EXPECT_FLOAT_EQ(controller->FindState("Cover")->Length, 0.5f);
    ASSERT_EQ(controller->FindState("Cover")->Events.size(), 1u);
    EXPECT_EQ(controller->FindState("Cover")->Events[0].FunctionName, "EntityOnAnimationEvent");
    EXPECT_EQ(controller->FindState("Nope"), nullptr);
    // No default has been named yet, so the first state added serves as the entry state.
    // SetDefaultState then overrides that choice.
    EXPECT_EQ(controller->EntryState()->Name, "Idle");
    controller->SetDefaultState("Cover");
    EXPECT_EQ(controller->EntryState()->Name, "Cover");
    EXPECT_TRUE(controller->Validate().empty());
    ASSERT_NE(controller->FindParameter("Preload"), nullptr);
    EXPECT_EQ(controller->FindParameter("Preload")->Type, AnimatorParameterType::Trigger);
}

TEST_F(AnimatorTest, ControllerAsPlainAggregate) {
    auto controller = std::make_shared<AnimatorController>();
    // The last value is the integer default, which GetInteger returns below before anything is
    // set. In the transition further down, an empty source name means any state.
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
    // The capture opens before MakeAnimator because the checks run inside SetController. The five
    // warnings are the missing default, the unknown target, the unknown source, the unknown
    // parameter, and a Greater comparison on a trigger.
    LogCapture log;
    Animator& animator = MakeAnimator(controller, "broken object");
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
    // The warning comes while the controller is being built, since there is no state to attach the
    // event to; no animator is needed to see it.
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
    const int coverFrame = Time::FrameCount();

    // 0.4 s into Cover is 20 frames later.
    for (int i = 1; i < 20; ++i) {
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
    loop.Step();
    EXPECT_TRUE(animator.IsInState("Idle"));

    loop.Run(100);
    EXPECT_EQ(receiver.Calls, 1);
    EXPECT_TRUE(animator.IsInState("Idle"));

    // A second Preload covers again and raises the event again.
    animator.SetTrigger("Preload");
    // Thirty frames are enough for a full second round: one to enter Cover, twenty to reach the
    // event, and five more to return to Idle.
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
        Strings& _trace;
    };
    auto controller = std::make_shared<AnimatorController>("C");
    // An event at time 0 is due on the first step, so a single frame shows where the animation
    // stage lies between the two component callbacks.
    controller->AddState("S", 1, true).AddEvent("S", 0, "Fn");
    Animator& animator = MakeAnimator(controller);
    animator.GetObject().AddComponent<StageProbe>(trace);
    animator.GetObject().AddComponent<EventProbe>(trace, "event");
    HeadlessLoop loop(scene);
    loop.Step();
    EXPECT_EQ(trace, (Strings{"Update", "event:Fn(0)", "LateUpdate"}));
    // The test never adds the system itself; having an animator in the scene is enough to create
    // it.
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
    // Ten frames of 0.02 s at half speed give 10 * 0.02 * 0.5 = 0.1 s. The state lasts 10 s, so
    // its end does not interfere.
    EXPECT_NEAR(animator.StateTime(), 0.1f, 1e-5f);
}

// ---- clip events ----------------------------------------------------------------------------------

TEST_F(AnimatorTest, EventAtZeroFiresOnceOnEntering) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("Once", 1).AddEvent("Once", 0, "Start");
    Animator& animator = MakeAnimator(controller);
    animator.GetObject().AddComponent<EventProbe>(trace);
    // Even a step of zero length delivers an event at 0. The first step after entering includes
    // its starting point and later steps do not, which is why the following two add nothing.
    animator.Advance(0);
    EXPECT_EQ(trace, (Strings{"probe:Start(0)"}));
    animator.Advance(0.1f);
    animator.Advance(0.1f);
    EXPECT_EQ(trace.size(), 1u);

    // Play enters again: the event at 0 fires again on the next step.
    animator.Play("Once");
    animator.Advance(0.1f);
    EXPECT_EQ(trace.size(), 2u);
}

TEST_F(AnimatorTest, EventsFireInTimeOrderWhateverTheirListOrder) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("S", 1)
        .AddEvent("S", 0.6f, "C")
        .AddEvent("S", 0.2f, "A")
        .AddEvent("S", 0.4f, "B")
        .AddEvent("S", 0.4f, "B2");
    Animator& animator = MakeAnimator(controller);
    animator.GetObject().AddComponent<EventProbe>(trace);
    // The step from 0 to 0.5 covers 0.2 and 0.4 but not 0.6. The two events at 0.4 keep the order
    // in which they were added, so sorting by time must be stable.
    animator.Advance(0.5f);
    EXPECT_EQ(trace, (Strings{"probe:A(0)", "probe:B(0)", "probe:B2(0)"}));
    animator.Advance(0.5f);
    EXPECT_EQ(trace, (Strings{"probe:A(0)", "probe:B(0)", "probe:B2(0)", "probe:C(0)"}));
}

TEST_F(AnimatorTest, NonLoopingStateStopsAtItsLengthAndFiresItsEndEventOnce) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("S", 0.5f).AddEvent("S", 0.5f, "End", 4).AddEvent("S", 0.7f, "Beyond");
    Animator& animator = MakeAnimator(controller);
    animator.GetObject().AddComponent<EventProbe>(trace);
    animator.Advance(0.3f);
    EXPECT_TRUE(trace.empty());
    EXPECT_NEAR(animator.NormalizedTime(), 0.6f, 1e-6f);
    // The time would be 0.6 s but stops at the length of 0.5 s. End lies exactly there and fires,
    // while Beyond at 0.7 s is never reached. Later steps start at the end and must not deliver
    // End again.
    animator.Advance(0.3f);
    EXPECT_EQ(trace, (Strings{"probe:End(4)"}));
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
    EXPECT_FLOAT_EQ(animator.StateTime(), 0.5f);
    animator.Advance(1.0f);
    animator.Advance(1.0f);
    EXPECT_EQ(trace, (Strings{"probe:End(4)"}));
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, LoopingEventsFireOnEveryLoop) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("Run", 1, true).AddEvent("Run", 0, "Start").AddEvent("Run", 0.5f, "Mid");
    Animator& animator = MakeAnimator(controller);
    animator.GetObject().AddComponent<EventProbe>(trace);
    // Steps of 0.25 add up without rounding in binary floating point, so the eighth lands exactly
    // on 2.0 and rounding cannot decide whether the third Start is included. The normalized time
    // counts whole loops and is not wrapped back to 0.
    for (int i = 0; i < 8; ++i) {
        animator.Advance(0.25f);
    }
    // Start at 0, 1 and 2 (the step that reaches 2.0 includes it); Mid at 0.5 and 1.5.
    EXPECT_EQ(trace, (Strings{"probe:Start(0)", "probe:Mid(0)", "probe:Start(0)", "probe:Mid(0)",
                              "probe:Start(0)"}));
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 2.0f);
}

TEST_F(AnimatorTest, ABigStepOverSeveralLoopsFiresEachLoopsEventsInOrder) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("Run", 1, true).AddEvent("Run", 0.25f, "A", 1).AddEvent("Run", 0.75f, "B", 2);
    Animator& animator = MakeAnimator(controller);
    animator.GetObject().AddComponent<EventProbe>(trace);
    animator.Advance(0.5f);
    EXPECT_EQ(trace, (Strings{"probe:A(1)"}));
    trace.clear();
    // One step has to visit each loop it crosses: B at 0.75, A at 1.25, B at 1.75, A at 2.25, B at
    // 2.75 and A at 3.25. Delivering all A events and then all B events would give the right
    // number in the wrong order.
    animator.Advance(3.0f);  // 0.5 → 3.5: B, A, B, A, B, A
    EXPECT_EQ(trace,
              (Strings{"probe:B(2)", "probe:A(1)", "probe:B(2)", "probe:A(1)", "probe:B(2)", "probe:A(1)"}));
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 3.5f);
}

TEST_F(AnimatorTest, SpeedScalesTheStateTime) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("Fast", 1, true, 2).AddEvent("Fast", 0.5f, "Half");
    controller->AddState("Held", 1, false, 0);
    Animator& animator = MakeAnimator(controller);
    animator.GetObject().AddComponent<EventProbe>(trace);
    // At speed 2, a step of 0.25 s moves the state by 0.5 s, just far enough for the event, whose
    // time is measured on the state's own clock. Held has speed 0, so a whole second leaves it at
    // 0.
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
    object.AddComponent<EventProbe>(trace, "first", "Other");  // declines Hit
    object.AddComponent<EventProbe>(trace, "second");
    object.AddComponent<EventProbe>(trace, "third");
    // A receiver on another object does not hear it.
    scene.CreateObject("elsewhere").AddComponent<EventProbe>(trace, "elsewhere");
    LogCapture log;
    animator.Advance(0.2f);
    // Taking an event does not end its delivery: second accepts it and third still hears it. One
    // receiver that accepts is enough to prevent the warning, although first declined.
    EXPECT_EQ(trace, (Strings{"second:Hit(3)", "third:Hit(3)"}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(AnimatorTest, AnEventNobodyTakesIsOneWarningNamingFunctionAndObject) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("S", 1).AddEvent("S", 0.1f, "FootStep", 2);
    Animator& animator = MakeAnimator(controller, "Hero");
    animator.GetObject().AddComponent<EventProbe>(trace, "probe", "SomethingElse");
    LogCapture log;
    animator.Advance(0.5f);
    // All three counts are 1, so it is a single message that names both the function and the
    // object. A receiver is present but declines, which counts the same as having none.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("FootStep"), 1);
    EXPECT_EQ(log.Count("Hero"), 1);
    EXPECT_TRUE(trace.empty());
}

// ---- transitions ----------------------------------------------------------------------------------

TEST_F(AnimatorTest, ExitTimeTransitionFiresWhenFromReachesIt) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("A", 2).AddState("B", 1).AddExitTransition("A", "B", 0.5f);
    Animator& animator = MakeAnimator(controller);
    // Exit time is a fraction of the state's length: 0.5 of 2 s is reached after 1 s. This step
    // gets to 0.25 only, and the next one meets 0.5 exactly, which is enough.
    animator.Advance(0.5f);
    EXPECT_TRUE(animator.IsInState("A"));
    animator.Advance(0.5f);  // normalized 0.5
    EXPECT_TRUE(animator.IsInState("B"));
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.0f);  // the rest of the step is not carried over
}

TEST_F(AnimatorTest, ExitTimeAndConditionMustBothHold) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddBool("Ready")
        .AddState("A", 1, true)
        .AddState("B")
        .AddExitTransition("A", "B", 1, {{ConditionMode::If, "Ready"}});
    Animator& animator = MakeAnimator(controller);
    // Missing the condition at the moment the exit time passes does not cancel the transition. It
    // is tested again on each step, so it can fire as soon as Ready turns true.
    animator.Advance(1.5f);  // past the exit time, but not ready
    EXPECT_TRUE(animator.IsInState("A"));
    animator.SetBool("Ready", true);
    animator.Advance(0.01f);  // a looping state's normalized time keeps growing: still ≥ 1
    EXPECT_TRUE(animator.IsInState("B"));
}

TEST_F(AnimatorTest, IntConditionsCompareWithTheThreshold) {
    auto controller = std::make_shared<AnimatorController>("Character");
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
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("idle"));
    animator.SetInteger("State", 3);
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("three"));
    animator.Advance(0.1f);
    animator.Advance(0.1f);
    // The any-state transition does not re-enter the state it is in.
    EXPECT_EQ(trace, (Strings{"enter:three"}));
    // At 11, both the any-state transition to big and the one from three to idle hold, since 11
    // differs from 3. The one to big comes earlier in the list and wins, so reordering the
    // transitions would change the result.
    animator.SetInteger("State", 11);
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("big"));
    animator.SetInteger("State", -1);
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("small"));
    animator.SetInteger("State", 3);
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("three"));
    // Zero is not less than 0, so small stays out, and the NotEqual transition from three to idle
    // is the one that applies.
    animator.SetInteger("State", 0);
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("idle"));
}

TEST_F(AnimatorTest, FloatConditions) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddFloat("Speed", 0.5f)
        .AddState("Walk", 1, true)
        .AddState("Run", 1, true)
        .AddTransition("Walk", "Run", {{ConditionMode::Greater, "Speed", 1}})
        .AddTransition("Run", "Walk", {{ConditionMode::Less, "Speed", 1}});
    Animator& animator = MakeAnimator(controller);
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.5f);
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("Walk"));
    // Starting from 0.5, the value goes above the threshold of 1 and then below it. Each change
    // takes effect on the next step, not inside SetFloat.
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
    // Jump is already set, but this step is used up by the move from Air to Ground. Only the next
    // step tests the transitions of Ground, fires the one to Jumping and clears the trigger.
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("Ground"));
    EXPECT_TRUE(animator.IsTriggerSet("Jump"));
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("Jumping"));
    EXPECT_FALSE(animator.IsTriggerSet("Jump"));

    // Play enters Ground without a transition. The trigger is set and cleared again before the
    // step, so nothing remembers that it was ever set.
    animator.Play("Ground");
    animator.SetTrigger("Jump");
    animator.ResetTrigger("Jump");
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("Ground"));
}

TEST_F(AnimatorTest, AtMostOneTransitionPerStepInListOrder) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("A")
        .AddState("B")
        .AddState("C")
        .AddState("D")
        .AddTransition("A", "B")
        .AddTransition("A", "D")  // later in the list: A → B wins
        .AddTransition("B", "C");
    Animator& animator = MakeAnimator(controller);
    // Transitions without conditions or exit time hold on each step. If they were followed to the
    // end within one step, the animator would be in C already; it has to stop in B first.
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("B"));
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("C"));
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
    // The first transition to fire consumes the trigger, so the any-state transition finds it
    // cleared. That is why it has to be set again before each further step.
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("B"));  // A → B comes first in the list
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
    Animator& animator = MakeAnimator(controller);
    animator.GetObject().AddComponent<EventProbe>(trace);
    // A step of 1 s on a state of 0.5 s: the time stops at the end, AtEnd goes out while A is
    // still current, and then A is left for B. The remaining half second is dropped, so BStart at
    // 0 waits for the next step.
    animator.Advance(1);
    EXPECT_EQ(trace, (Strings{"enter:A", "probe:AtEnd(0)", "exit:A", "enter:B"}));
    animator.Advance(0.1f);
    EXPECT_EQ(trace.back(), "probe:BStart(0)");
}

// ---- behaviours -----------------------------------------------------------------------------------

TEST_F(AnimatorTest, StateBehavioursHearExitThenEnter) {
    auto controller = LoadingScreen();
    auto first = std::make_shared<TraceBehaviour>(trace, "1.");
    auto second = std::make_shared<TraceBehaviour>(trace, "2.");
    controller->AddBehaviour("Idle", first).AddBehaviour("Idle", second).AddBehaviour("Cover", first);
    // The hooks record which state the animator reports during a notification. On exit it is still
    // the old state; on enter it is already the new one, with its start time set.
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
    // Idle has two behaviours, notified in the order they were added, and both hear the exit
    // before Cover is entered. Cover has only the first, so no line with 2. follows.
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
    first->OnEnter = [](Animator& animator, const AnimatorState& state) {
        // The hook is also called for A and C, because the same behaviour is attached to them.
        // Without this test, entering C would ask for C again and again.
        if (state.Name == "B") {
            animator.Play("C");
        }
    };
    Animator& animator = MakeAnimator(controller);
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
    pingPong->OnEnter = [](Animator& animator, const AnimatorState& state) {
        animator.Play(state.Name == "A" ? "B" : "A");
    };
    controller->AddBehaviour("A", pingPong).AddBehaviour("B", pingPong);
    // Opened before MakeAnimator, because the endless exchange begins as soon as the controller is
    // set: entering A asks for B, and entering B asks for A.
    LogCapture log;
    Animator& animator = MakeAnimator(controller);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    // Which of the two states is current when the limit strikes is left open. The test asks only
    // that there is one and that a further step still returns.
    EXPECT_NE(animator.CurrentState(), nullptr);
    animator.Advance(0.1f);
}

TEST_F(AnimatorTest, SetControllerFromABehaviourIsSafe) {
    auto other = std::make_shared<AnimatorController>("Other");
    other->AddInt("Other", 5).AddState("X");
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("A").AddState("B").AddTransition("A", "B");
    auto swapper = std::make_shared<TraceBehaviour>(trace);
    std::weak_ptr<AnimatorController> watched = controller;
    // The lambda captures only the replacement controller. Capturing the original would form a
    // cycle, since that controller owns the behaviour that owns the lambda, and the expiry check
    // below would fail.
    swapper->OnExit = [other](Animator& animator, const AnimatorState&) { animator.SetController(other); };
    controller->AddBehaviour("A", swapper);
    Animator& animator = MakeAnimator(controller);
    controller.reset();  // the animator holds the only reference now
    // The transition from A to B calls the exit hook, which replaces the controller in the middle
    // of the change. The old controller has to survive until the notifications are done, the
    // pending move to B must not carry over to the new one, and no reference may be left
    // afterwards.
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("X"));
    EXPECT_EQ(animator.GetInteger("Other"), 5);
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(trace, (Strings{"enter:A", "exit:A"}));
}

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
    // After Time::Reset the loop runs at 60 frames per second, so six frames are 0.1 s. A state of
    // 100 s keeps the end of the clip out of the measurement.
    EXPECT_NEAR(after, 0.1f, 1e-4f);

    animator.SetEnabled(false);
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
    // Neither disabling the component nor hiding the object resets the animator: after both pauses
    // it goes on from 0.1 s, and six more frames bring it to 0.2 s.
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
    // The child's own active flag and the animator's enabled flag are untouched here; it is the
    // inactive parent that has to stop the clock.
    parent.SetActive(false);
    loop.Run(5);
    EXPECT_FLOAT_EQ(animator.StateTime(), 0.0f);
}

TEST_F(AnimatorTest, AnimatorsAdvanceInTheOrderTheyWereEnabled) {
    HeadlessLoop loop(scene);
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("S", 1, true).AddEvent("S", 0, "Tick");
    Animator& a = MakeAnimator(controller, "a");
    Animator& b = MakeAnimator(controller, "b");
    Animator& c = MakeAnimator(controller, "c");
    a.GetObject().AddComponent<EventProbe>(trace, "a");
    b.GetObject().AddComponent<EventProbe>(trace, "b");
    c.GetObject().AddComponent<EventProbe>(trace, "c");
    // Disabling removes the animator from the system's list and enabling appends it again, so the
    // order changes from a, b, c to b, c, a. Order of creation alone does not decide it.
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
    controller->AddState("S", 1, true).AddEvent("S", 0.05f, "Boom").AddEvent("S", 0.05f, "After");
    Animator& animator = MakeAnimator(controller, "bomb");
    auto& probe = animator.GetObject().AddComponent<EventProbe>(trace);
    // Destroy only marks the object until later in the frame, so the probe can return from its
    // call. The event After lies at the same time as Boom and must still be withheld from the
    // marked object.
    probe.OnCall = [](EventProbe& self) { self.GetScene().Destroy(self.GetObject()); };
    Ref<SceneObject> bomb(animator.GetObject());
    // Counted once the object, the animator and the probe exist, so that the drop of 3 below is
    // exactly those three.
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
    animator.SetTrigger("Go");
    animator.Advance(0.1f);  // Stop fires, the animator is disabled: Later and the transition wait
    EXPECT_EQ(trace, (Strings{"probe:Stop(0)"}));
    EXPECT_TRUE(animator.IsInState("S"));
    loop.Run(10);
    EXPECT_EQ(trace.size(), 1u);
    // The state time is the full 0.1 s although the step was cut short by the event at 0.05 s:
    // time moves on before the events are sent. The ten frames of the loop add nothing, because
    // the animator is still disabled.
    EXPECT_FLOAT_EQ(animator.StateTime(), 0.1f);
}

TEST_F(AnimatorTest, ReceiverThatHidesTheObjectStopsTheAnimation) {
    HeadlessLoop loop(scene);
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("S", 1, true).AddEvent("S", 0.05f, "Hide");
    Animator& animator = MakeAnimator(controller, "screen");
    auto& probe = animator.GetObject().AddComponent<EventProbe>(trace);
    probe.OnCall = [](EventProbe& self) { self.GetObject().SetActive(false); };
    // The event is due after about three of these frames; the rest would show if a hidden object
    // kept running.
    loop.Run(20);
    EXPECT_EQ(trace.size(), 1u);
    EXPECT_FALSE(animator.GetObject().ActiveSelf());
    animator.GetObject().SetActive(true);
    // Seventy frames are about 1.17 s. Going on from just past 0.05 s, that leads beyond 1.05 s,
    // where the looping event is due for the second time and hides the object again.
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
    // The reference turns false once its object is gone, so the hook destroys the victim once at
    // most. DestroyImmediate removes an animator that the running pass has yet to reach, and the
    // pass must not touch it afterwards.
    probe.OnCall = [victimObject](EventProbe& self) {
        if (victimObject) {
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
    // The second animator is still in line when the first one's event hides its object. It must be
    // tested again when its turn comes, or it would move ahead and send its own event at 0.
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
    // Filled in by the hook during the pass. The spawning state does not loop, so its event at 0
    // fires once and the second frame does not create another animator.
    Animator* made = nullptr;
    auto& probe = animator.GetObject().AddComponent<EventProbe>(trace);
    probe.OnCall = [&made, spawned](EventProbe& self) {
        made = &self.GetScene().CreateObject("spawned").AddComponent<Animator>();
        made->SetController(spawned);
    };
    loop.Step();
    ASSERT_NE(made, nullptr);
    // The pass that created the animator must not step it as well. It has its controller and state
    // by now, but its clock starts moving only in the following frame.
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
    // Only the component is destroyed here, not the object that carries it. The frame that follows
    // carries out the removal, and the system's list must not keep the pointer.
    scene.Destroy(animator);
    loop.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(scene.GetSystem<AnimationSystem>()->Count(), 0);
}

TEST_F(AnimatorTest, SceneTeardownWithAnimatorsIsClean) {
    const int alive = RefTarget::AliveCount();
    LogCapture log;  // the covers' events have no receiver here
    {
        Scene local;
        HeadlessLoop loop(local);
        auto controller = LoadingScreen();
        for (int i = 0; i < 5; ++i) {
            Animator& animator = local.CreateObject("o" + std::to_string(i)).AddComponent<Animator>();
            animator.SetController(controller);
            animator.SetTrigger("Preload");
        }
        // One frame enters Cover and two more leave it about 0.03 s in, so the scene is torn down
        // while all five animators are in the middle of a state. The loop is declared after the
        // scene and is destroyed before it.
        loop.Run(3);
    }
    EXPECT_EQ(RefTarget::AliveCount(), alive);
}

// ---- misuse ---------------------------------------------------------------------------------------

TEST_F(AnimatorTest, UnknownOrWrongTypedParametersWarnAndChangeNothing) {
    auto controller = std::make_shared<AnimatorController>("Character");
    controller->AddInt("State", 2).AddFloat("Speed", 1.5f).AddBool("On", true).AddTrigger("Go").AddState("S");
    Animator& animator = MakeAnimator(controller, "Bot");
    LogCapture log;

    animator.SetInteger("Stat", 3);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    // The quotation marks are part of the search text, so the message has to quote the misspelt
    // name itself and not just contain similar letters.
    EXPECT_EQ(log.Count("\"Stat\""), 1);
    EXPECT_EQ(log.Count("Bot"), 1);
    log.Clear();

    EXPECT_EQ(animator.GetInteger("Nope"), 0);
    EXPECT_FLOAT_EQ(animator.GetFloat("Nope"), 0.0f);
    EXPECT_FALSE(animator.GetBool("Nope"));
    animator.SetTrigger("Nope");
    animator.ResetTrigger("Nope");
    // Three reads and two trigger calls give five warnings. A read of an unknown parameter warns
    // too and returns the zero value of its type.
    EXPECT_EQ(log.Count(LogLevel::Warning), 5);
    EXPECT_EQ(log.Count("Nope"), 5);
    log.Clear();

    // Wrong type counts as unknown.
    animator.SetInteger("Speed", 4);
    animator.SetFloat("State", 4);
    animator.SetBool("Go", true);
    animator.SetTrigger("On");
    EXPECT_FLOAT_EQ(animator.GetFloat("State"), 0.0f);
    EXPECT_EQ(animator.GetInteger("Speed"), 0);
    // Six calls, six warnings. No conversion is attempted: writing a float to the integer State is
    // refused, and reading it as a float gives 0, not 2. The reads that follow confirm that the
    // defaults are untouched.
    EXPECT_EQ(log.Count(LogLevel::Warning), 6);
    log.Clear();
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
    trace.clear();
    LogCapture log;
    animator.Play("Missing");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("Missing"));
    EXPECT_TRUE(animator.IsInState("A"));
    // The lookup has to fail before anything is left: the time stays at 0.5, and the empty trace
    // shows that A heard neither an exit nor a new enter.
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.5f);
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
    // Without a controller, parameter calls and Play stay silent, whereas an animator that has a
    // controller warns about names it does not know. A check that simply warned on each failed
    // lookup would break this.
    EXPECT_EQ(log.Entries().size(), 0u);

    // An empty controller: parameters work, there is no state.
    auto empty = std::make_shared<AnimatorController>("Empty");
    empty->AddInt("State");
    animator.SetController(empty);
    animator.SetInteger("State", 4);
    EXPECT_EQ(animator.GetInteger("State"), 4);
    animator.Advance(1);
    EXPECT_EQ(animator.CurrentState(), nullptr);

    animator.SetController(nullptr);
    // Removing the controller drops the parameters with it: the 4 written above is gone, and the
    // read falls back to 0.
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
    // Setting the same controller again is a full restart, not a no-op: the integer returns to its
    // default 1 from 9, the pending trigger is cleared, and the animator moves from A back to B at
    // time 0.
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
    // The position is a fraction of the length: 0.25 of 2 s is 0.5 s. A looping state accepts 2.5
    // and keeps it, two whole loops and a half, while a negative position becomes 0 even there.
    animator.Play("Once", 0.25f);
    EXPECT_FLOAT_EQ(animator.StateTime(), 0.5f);
    animator.Play("Once", 3);  // clamped to the end
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
    animator.Play("Loop", 2.5f);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 2.5f);
    animator.Play("Loop", -1);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, ZeroLengthStateIsOverAtOnce) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("Flash", 0, true)
        .AddEvent("Flash", 0, "Fire")
        .AddState("After")
        .AddExitTransition("Flash", "After");
    Animator& animator = MakeAnimator(controller);
    animator.GetObject().AddComponent<EventProbe>(trace);
    // A length of 0 cannot be divided by, so the state counts as finished from the moment it is
    // entered, even though it is marked as looping. Its event at 0 is still sent once before the
    // exit transition fires.
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
    animator.Advance(5);
    EXPECT_EQ(trace, (Strings{"probe:Fire(0)"}));
    EXPECT_TRUE(animator.IsInState("After"));
}

TEST_F(AnimatorTest, HugeStepOnATinyLoopIsBounded) {
    auto controller = std::make_shared<AnimatorController>("C");
    controller->AddState("Buzz", 1e-6f, true).AddEvent("Buzz", 0, "Tick");
    Animator& animator = MakeAnimator(controller);
    auto& probe = animator.GetObject().AddComponent<EventProbe>(trace);
    LogCapture log;
    // Ten seconds over a loop of one microsecond are ten million loops. The step must give up
    // after at most 1000 events and say so in one warning, not one for each loop left out.
    animator.Advance(10);
    EXPECT_LE(probe.Calls, 1000);
    EXPECT_GT(probe.Calls, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

}  // namespace
