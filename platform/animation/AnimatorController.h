#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/StateMachineBehaviour.h"

// Animator controllers: plain data built in code by content (there are no controller files).
// Once built, a controller is shared read-only by every Animator that uses it
// (std::shared_ptr<const AnimatorController>). Animators hold their own parameter values and time.

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

// "Float", "Int", "Bool" or "Trigger", for messages.
const char* TypeName(AnimatorParameterType type);

struct AnimatorParameter {
    std::string Name;
    AnimatorParameterType Type = AnimatorParameterType::Float;
    float DefaultFloat = 0;
    int DefaultInt = 0;
    bool DefaultBool = false;  // also the default of a Bool; triggers always start unset
};

// A named call made while a state plays: every AnimationEventReceiver on the animator's object gets
// OnAnimationClipEvent(FunctionName, IntParameter).
struct AnimationClipEvent {
    float Time = 0;  // seconds into the state (0 … Length); outside that range it never fires
    std::string FunctionName;
    int IntParameter = 0;
};

// If / IfNot: a Bool is true / false, a Trigger is set / unset.
// Greater, Less, Equals, NotEqual: an Int or Float parameter compared with Threshold.
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// Whether mode can test a parameter of type (If/IfNot: Bool, Trigger; the others: Int, Float). A
// condition whose mode does not apply, or whose parameter is unknown, never holds.
bool ConditionModeApplies(ConditionMode mode, AnimatorParameterType type);

// A name in double quotes, as the animator's warnings show the names they are about.
std::string QuotedName(std::string_view name);

struct AnimatorCondition {
    ConditionMode Mode = ConditionMode::If;
    std::string Parameter;
    float Threshold = 0;
};

struct AnimatorState {
    std::string Name;
    float Length = 1;  // seconds; a state of length ≤ 0 is over at once and never loops
    bool Loop = false;
    float Speed = 1;  // multiplies the animator's delta time; ≤ 0 holds the state still
    std::vector<AnimationClipEvent> Events;
    std::vector<std::shared_ptr<StateMachineBehaviour>> Behaviours;
};

struct AnimatorTransition {
    std::string From;  // empty: from any state (never into the state the animator is already in)
    std::string To;
    std::vector<AnimatorCondition> Conditions;  // all must hold
    bool HasExitTime = false;
    float ExitTime = 1;  // with HasExitTime: normalized time of From at which it may fire
};

class AnimatorController {
public:
    AnimatorController() = default;
    explicit AnimatorController(std::string name) : Name(std::move(name)) {}

    std::string Name;
    std::vector<AnimatorParameter> Parameters;
    std::vector<AnimatorState> States;
    // Evaluated in list order; the first that holds fires (at most one per Animator::Advance).
    std::vector<AnimatorTransition> Transitions;
    std::string DefaultState;  // empty: the first state

    // Fluent building, e.g.
    //   controller.AddTrigger("Preload").AddState("Idle").AddState("Cover", 0.5f)
    //       .AddEvent("Cover", 0.4f, "EntityOnAnimationEvent", 1)
    //       .AddTransition("Idle", "Cover", {{ConditionMode::If, "Preload"}})
    //       .AddExitTransition("Cover", "Idle");
    AnimatorController& AddParameter(AnimatorParameter parameter);
    AnimatorController& AddParameter(std::string name, AnimatorParameterType type);
    AnimatorController& AddFloat(std::string name, float defaultValue = 0);
    AnimatorController& AddInt(std::string name, int defaultValue = 0);
    AnimatorController& AddBool(std::string name, bool defaultValue = false);
    AnimatorController& AddTrigger(std::string name);

    AnimatorController& AddState(AnimatorState state);
    AnimatorController& AddState(std::string name, float length = 1, bool loop = false, float speed = 1);
    // Adds to the named state (added before); a missing state is logged as a warning.
    AnimatorController& AddEvent(std::string_view state, float time, std::string functionName,
                                 int intParameter = 0);
    AnimatorController& AddBehaviour(std::string_view state,
                                     std::shared_ptr<StateMachineBehaviour> behaviour);

    AnimatorController& AddTransition(AnimatorTransition transition);
    // A transition that fires as soon as its conditions hold.
    AnimatorController& AddTransition(std::string from, std::string to,
                                      std::vector<AnimatorCondition> conditions = {});
    // A transition that fires once From's normalized time reaches exitTime (and its conditions hold).
    AnimatorController& AddExitTransition(std::string from, std::string to, float exitTime = 1,
                                          std::vector<AnimatorCondition> conditions = {});
    AnimatorController& SetDefaultState(std::string name);

    // The first state / parameter of that name, or nullptr.
    const AnimatorState* FindState(std::string_view name) const;
    AnimatorState* FindState(std::string_view name);
    const AnimatorParameter* FindParameter(std::string_view name) const;
    // DefaultState, or the first state when DefaultState is empty or names no state; nullptr
    // without states.
    const AnimatorState* EntryState() const;

    // Content errors, one line each: unknown default state, transitions naming unknown states,
    // conditions naming unknown parameters or comparing a parameter of the wrong type, duplicate
    // names. Empty when the controller is sound. Animator::SetController logs them as warnings.
    std::vector<std::string> Validate() const;
};
