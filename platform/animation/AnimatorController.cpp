/*
 * Builds animator controllers as plain lists of parameters, states and transitions, and checks
 * them for mistakes in the content. The short adders fill a struct and pass it to an overload that
 * appends it and returns the controller, so calls can be chained. Parameters, states and
 * transitions are not checked when appended; Validate reports bad names later as text. Lookup
 * scans a list by name and the first match wins, a rule that the entry state and the duplicate
 * checks rest on. A state must exist before events or behaviours are added to it, while
 * transitions and the default state may name states added later.
 */
#include "platform/animation/AnimatorController.h"

#include <utility>

#include "platform/core/Log.h"

std::string QuotedName(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

// The answer is the flag test itself for If and IfNot, and its opposite for the comparing modes.
// Greater on a Float gives flag = false and so true; If on an Int gives false. A new mode or
// parameter type would count as a numeric one here until it is added to these tests.
bool ConditionModeApplies(ConditionMode mode, AnimatorParameterType type) {
    const bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    return (mode == ConditionMode::If || mode == ConditionMode::IfNot) ? flag : !flag;
}

AnimatorController& AnimatorController::AddParameter(AnimatorParameter parameter) {
    Parameters.push_back(std::move(parameter));
    return *this;
}

AnimatorController& AnimatorController::AddParameter(std::string name, AnimatorParameterType type) {
    AnimatorParameter parameter;
    parameter.Name = std::move(name);
    parameter.Type = type;
    return AddParameter(std::move(parameter));
}

AnimatorController& AnimatorController::AddFloat(std::string name, float defaultValue) {
    // The braces fill Name and Type by position, so those two must stay the first members of
    // AnimatorParameter. The defaults for the other types keep their initial values.
    AnimatorParameter parameter{std::move(name), AnimatorParameterType::Float};
    parameter.DefaultFloat = defaultValue;
    return AddParameter(std::move(parameter));
}

AnimatorController& AnimatorController::AddInt(std::string name, int defaultValue) {
    AnimatorParameter parameter{std::move(name), AnimatorParameterType::Int};
    parameter.DefaultInt = defaultValue;
    return AddParameter(std::move(parameter));
}

AnimatorController& AnimatorController::AddBool(std::string name, bool defaultValue) {
    AnimatorParameter parameter{std::move(name), AnimatorParameterType::Bool};
    parameter.DefaultBool = defaultValue;
    return AddParameter(std::move(parameter));
}

AnimatorController& AnimatorController::AddTrigger(std::string name) {
    return AddParameter(std::move(name), AnimatorParameterType::Trigger);
}

AnimatorController& AnimatorController::AddState(AnimatorState state) {
    // Growing the vector can move its elements, so pointers from FindState or EntryState must not
    // be kept across this call.
    States.push_back(std::move(state));
    return *this;
}

AnimatorController& AnimatorController::AddState(std::string name, float length, bool loop, float speed) {
    AnimatorState state;
    state.Name = std::move(name);
    state.Length = length;
    state.Loop = loop;
    state.Speed = speed;
    return AddState(std::move(state));
}

// The event goes to the first state of that name. Events stay in the order of the calls, not
// sorted by time, and time is stored as given.
AnimatorController& AnimatorController::AddEvent(std::string_view state, float time, std::string functionName,
                                                 int intParameter) {
    if (AnimatorState* found = FindState(state)) {
        // functionName is moved in this branch alone, so the warning in the other branch can still
        // print it.
        found->Events.push_back(AnimationClipEvent{time, std::move(functionName), intParameter});
    } else {
        Log::Warning("AnimatorController " + QuotedName(Name) + ": the event " + QuotedName(functionName) +
                     " was not added because there is no state " + QuotedName(state) +
                     "; add the state first");
    }
    return *this;
}

AnimatorController& AnimatorController::AddBehaviour(std::string_view state,
                                                     std::shared_ptr<StateMachineBehaviour> behaviour) {
    if (AnimatorState* found = FindState(state)) {
        // The state takes a share in the behaviour, so one object can be attached to several
        // states.
        found->Behaviours.push_back(std::move(behaviour));
    } else {
        Log::Warning("AnimatorController " + QuotedName(Name) +
                     ": a behaviour was not added because there is " + "no state " + QuotedName(state) +
                     "; add the state first");
    }
    return *this;
}

AnimatorController& AnimatorController::AddTransition(AnimatorTransition transition) {
    Transitions.push_back(std::move(transition));
    return *this;
}

AnimatorController& AnimatorController::AddTransition(std::string from, std::string to,
                                                      std::vector<AnimatorCondition> conditions) {
    AnimatorTransition transition;
    transition.From = std::move(from);
    transition.To = std::move(to);
    transition.Conditions = std::move(conditions);
    return AddTransition(std::move(transition));
}

AnimatorController& AnimatorController::AddExitTransition(std::string from, std::string to, float exitTime,
                                                          std::vector<AnimatorCondition> conditions) {
    AnimatorTransition transition;
    transition.From = std::move(from);
    transition.To = std::move(to);
    transition.Conditions = std::move(conditions);
    // Both fields are needed: ExitTime counts only together with HasExitTime, which is false by
    // default.
    transition.HasExitTime = true;
    transition.ExitTime = exitTime;
    return AddTransition(std::move(transition));
}

// The name is not looked up here, so this may be called before the state is added.
AnimatorController& AnimatorController::SetDefaultState(std::string name) {
    DefaultState = std::move(name);
    return *this;
}

const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    for (const AnimatorState& state : States) {
        if (state.Name == name) {
            return &state;
        }
    }
    return nullptr;
}

AnimatorState* AnimatorController::FindState(std::string_view name) {
    // as_const picks the const overload; without it this method would call itself without end.
    // Casting const away is allowed because this overload runs on a controller that is not const.
    return const_cast<AnimatorState*>(std::as_const(*this).FindState(name));
}

const AnimatorParameter* AnimatorController::FindParameter(std::string_view name) const {
    for (const AnimatorParameter& parameter : Parameters) {
        if (parameter.Name == name) {
            return &parameter;
        }
    }
    return nullptr;
}

const AnimatorState* AnimatorController::EntryState() const {
    if (!DefaultState.empty()) {
        // An unknown name falls through to the first state, as the message in Validate says.
        if (const AnimatorState* found = FindState(DefaultState)) {
            return found;
        }
    }
    return States.empty() ? nullptr : &States.front();
}

// Collects every problem it finds instead of stopping at the first, and changes nothing. One
// transition can add several lines, for example for an unknown target and for a bad condition.
std::vector<std::string> AnimatorController::Validate() const {
    std::vector<std::string> problems;
    const std::string prefix = "AnimatorController " + QuotedName(Name) + ": ";
    if (!DefaultState.empty() && !FindState(DefaultState)) {
        problems.push_back(prefix + "the default state " + QuotedName(DefaultState) +
                           " does not exist; the first state is used");
    }
    for (std::size_t i = 0; i < Parameters.size(); ++i) {
        // Compares addresses, not names: the lookup returns the first entry of that name, so a
        // later duplicate gets a pointer to another element. With the names A, B, A, index 2 finds
        // element 0 and is reported; the first A finds itself and is not.
        if (FindParameter(Parameters[i].Name) != &Parameters[i]) {
            problems.push_back(prefix + "the parameter " + QuotedName(Parameters[i].Name) +
                               " is declared twice; only the first counts");
        }
    }
    for (std::size_t i = 0; i < States.size(); ++i) {
        if (FindState(States[i].Name) != &States[i]) {
            problems.push_back(prefix + "the state " + QuotedName(States[i].Name) +
                               " is declared twice; only the first can be reached");
        }
    }
    for (const AnimatorTransition& transition : Transitions) {
        const std::string which =
            "the transition " +
            (transition.From.empty() ? std::string("from any state") : QuotedName(transition.From)) + " -> " +
            QuotedName(transition.To);
        // An empty From means any state, so it must skip the lookup or it would be reported as
        // unknown. An empty To has no such meaning and is looked up like any other name.
        if (!transition.From.empty() && !FindState(transition.From)) {
            problems.push_back(prefix + which + " starts from an unknown state; it never fires");
        }
        if (!FindState(transition.To)) {
            problems.push_back(prefix + which + " leads to an unknown state; it never fires");
        }
        for (const AnimatorCondition& condition : transition.Conditions) {
            const AnimatorParameter* parameter = FindParameter(condition.Parameter);
            // The null test must come first, since the next branch reads the parameter's type.
            if (!parameter) {
                problems.push_back(prefix + which + " tests the unknown parameter " +
                                   QuotedName(condition.Parameter) + "; it never fires");
            } else if (!ConditionModeApplies(condition.Mode, parameter->Type)) {
                problems.push_back(prefix + which + " tests the " + TypeName(parameter->Type) +
                                   " parameter " + QuotedName(condition.Parameter) +
                                   " with a mode that does not apply to it; it never fires");
            }
        }
    }
    return problems;
}

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "Float";
        case AnimatorParameterType::Int:
            return "Int";
        case AnimatorParameterType::Bool:
            return "Bool";
        case AnimatorParameterType::Trigger:
            return "Trigger";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast. With no default
    // label in the switch, compilers can warn when a new type is not handled.
    return "?";
}
