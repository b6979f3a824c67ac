#pragma once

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

// Probes and the fixture shared by the animator tests: a scene with a trace the probes write to.
namespace animator_test {

using Strings = std::vector<std::string>;
using ControllerPtr = std::shared_ptr<const AnimatorController>;

// Takes the clip events naming Accepts (all when empty), writes "Label:Function(parameter)" to the
// trace and runs OnCall after recording.
class EventProbe : public Component, public AnimationEventReceiver {
public:
    explicit EventProbe(Strings& trace, std::string label = "probe", std::string accepts = "")
        : Label(std::move(label)), Accepts(std::move(accepts)), _trace(trace) {}

    bool OnAnimationClipEvent(std::string_view functionName, int parameter) override {
        if (!Accepts.empty() && functionName != Accepts) {
            return false;
        }
        ++Calls;
        LastFrame = Time::FrameCount();
        _trace.push_back(Label + ":" + std::string(functionName) + "(" + std::to_string(parameter) + ")");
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
    AnimatorTest() { Time::Reset(); }
    ~AnimatorTest() override { Time::Reset(); }

    // An object carrying an animator that plays controller.
    Animator& MakeAnimator(std::shared_ptr<AnimatorController> controller, std::string name = "object") {
        SceneObject& object = scene.CreateObject(std::move(name));
        Animator& animator = object.AddComponent<Animator>();
        animator.SetController(std::move(controller));
        return animator;
    }
    // The same, with an event probe on the object writing to the trace.
    Animator& MakeProbedAnimator(std::shared_ptr<AnimatorController> controller) {
        Animator& animator = MakeAnimator(std::move(controller));
        animator.GetObject().AddComponent<EventProbe>(trace);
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

    Strings trace;
    Scene scene;
};

}  // namespace animator_test
