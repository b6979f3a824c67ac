/*
 * Runs a state machine in time: Advance moves the clock of the current state, has FireEvents and
 * Deliver hand out the clip events it passed, then lets the first transition accepted by CanFire
 * change the state. Play, SetController and transitions all go through RequestState to
 * RunStateChanges, where states are entered and behaviours notified. Callbacks may re-enter or
 * destroy the animator, so the loops that call them check a Ref to the animator first and then
 * _visit, whose change means that the state they were working on is over. A controller reference
 * held on the stack keeps the states alive meanwhile.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <utility>

#include "platform/animation/AnimationEventReceiver.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace {

// Loops whose events one step may fire; a longer step fires only the last ones.
constexpr std::int64_t kMaxLoopsPerStep = 1000;
// State changes that behaviours may chain from one request (Play in OnStateEnter, ...).
constexpr int kMaxChainedStateChanges = 64;

}  // namespace

Animator::~Animator() = default;

// ---- lifecycle ------------------------------------------------------------------------------------

void Animator::OnEnable() {
    if (!_enrolled) {
        GetScene().GetOrAddSystem<AnimationSystem>().Enrol(*this);
        _enrolled = true;
    }
}

void Animator::OnDisable() {
    Leave();
}

void Animator::OnDestroy() {
    Leave();
}

// Both OnDisable and OnDestroy come here; _enrolled makes the second call do nothing. GetSystem is
// used instead of GetOrAddSystem so that leaving never creates an animation stage.
void Animator::Leave() {
    if (!_enrolled) {
        return;
    }
    _enrolled = false;
    if (AnimationSystem* system = GetScene().GetSystem<AnimationSystem>()) {
        system->Leave(*this);
    }
}

// ---- controller -----------------------------------------------------------------------------------

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // The previous controller may be freed here; a step or notification in progress keeps its own
    // reference to it.
    _controller = std::move(controller);
    // Tells a step or notification loop further up the stack that its state is gone, so it stops
    // before using the new controller's values with the old state.
    ++_visit;
    // With no current state, RunStateChanges finds nothing to exit, which is why the old
    // controller's behaviours hear no OnStateExit.
    _state = nullptr;
    _time = 0;
    _fresh = false;
    _eventOrder.clear();
    _pendingState = nullptr;
    _values.clear();
    if (!_controller) {
        return;
    }
    // Problems are only logged and the controller is used anyway, so Holds and CanFire must
    // themselves cope with unknown parameters and states.
    for (const std::string& problem : _controller->Validate()) {
        Log::Warning("Animator on " + QuotedName(Name()) + ": " + problem);
    }
    _values.reserve(_controller->Parameters.size());
    // Every parameter gets an entry, whatever its type, because an index found by IndexOf is used
    // directly in _values. A Trigger starts unset even if its DefaultBool is true.
    for (const AnimatorParameter& parameter : _controller->Parameters) {
        Value value;
        value.Float = parameter.DefaultFloat;
        value.Int = parameter.DefaultInt;
        value.Flag = parameter.Type == AnimatorParameterType::Bool && parameter.DefaultBool;
        _values.push_back(value);
    }
    if (const AnimatorState* entry = _controller->EntryState()) {
        // Called from inside a behaviour callback, this only queues the entry state; the running
        // loop in RunStateChanges enters it.
        RequestState(*entry, 0);
    }
}

// ---- parameters -----------------------------------------------------------------------------------

int Animator::IndexOf(std::string_view name) const {
    const auto& parameters = _controller->Parameters;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].Name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Returns an index that is valid for _values, or -1. The type must match exactly: SetBool on a
// Trigger is refused with a warning, just like an unknown name. Without a controller the result is
// -1 with no warning.
int Animator::Lookup(std::string_view name, AnimatorParameterType type, const char* access) const {
    if (!_controller) {
        return -1;
    }
    const int index = IndexOf(name);
    if (index >= 0 && _controller->Parameters[static_cast<std::size_t>(index)].Type == type) {
        return index;
    }
    std::string text =
        "Animator on " + QuotedName(Name()) + ": " + access + "(" + QuotedName(name) + ") ignored: ";
    if (index < 0) {
        text += "the controller " + QuotedName(_controller->Name) + " has no parameter " + QuotedName(name);
    } else {
        text += QuotedName(name) + " is a " +
                TypeName(_controller->Parameters[static_cast<std::size_t>(index)].Type) +
                " parameter, not a " + TypeName(type) + " one";
    }
    Log::Warning(text);
    return -1;
}

// Setters only store the value; transitions are tested in Advance. Several sets between two steps
// are therefore judged together, and a value set by a clip event already counts in the transition
// test of that same step.
void Animator::SetInteger(std::string_view name, int value) {
    if (const int i = Lookup(name, AnimatorParameterType::Int, "SetInteger"); i >= 0) {
        _values[static_cast<std::size_t>(i)].Int = value;
    }
}

int Animator::GetInteger(std::string_view name) const {
    const int i = Lookup(name, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? _values[static_cast<std::size_t>(i)].Int : 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (const int i = Lookup(name, AnimatorParameterType::Float, "SetFloat"); i >= 0) {
        _values[static_cast<std::size_t>(i)].Float = value;
    }
}

float Animator::GetFloat(std::string_view name) const {
    const int i = Lookup(name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? _values[static_cast<std::size_t>(i)].Float : 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (const int i = Lookup(name, AnimatorParameterType::Bool, "SetBool"); i >= 0) {
        _values[static_cast<std::size_t>(i)].Flag = value;
    }
}

bool Animator::GetBool(std::string_view name) const {
    const int i = Lookup(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && _values[static_cast<std::size_t>(i)].Flag;
}

// The trigger is a flag, not a counter: setting it twice before a step still allows only one
// transition to consume it.
void Animator::SetTrigger(std::string_view name) {
    if (const int i = Lookup(name, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) {
        _values[static_cast<std::size_t>(i)].Flag = true;
    }
}

void Animator::ResetTrigger(std::string_view name) {
    if (const int i = Lookup(name, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0) {
        _values[static_cast<std::size_t>(i)].Flag = false;
    }
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const int i = Lookup(name, AnimatorParameterType::Trigger, "IsTriggerSet");
    return i >= 0 && _values[static_cast<std::size_t>(i)].Flag;
}

bool Animator::HasParameter(std::string_view name) const {
    return _controller && IndexOf(name) >= 0;
}

// ---- states ---------------------------------------------------------------------------------------

void Animator::Play(std::string_view stateName, float normalizedTime) {
    if (!_controller) {
        return;
    }
    const AnimatorState* state = _controller->FindState(stateName);
    if (!state) {
        Log::Warning("Animator on " + QuotedName(Name()) + ": Play(" + QuotedName(stateName) +
                     ") ignored: the controller " + QuotedName(_controller->Name) + " has no state " +
                     QuotedName(stateName));
        return;
    }
    double time = 0;
    // A zero, negative or non-finite start, or a state without length, begins at 0. With Length 2,
    // a normalizedTime of 1.5 gives 3 s in a looping state, the middle of its second loop, and 2 s
    // in a non-looping one.
    if (state->Length > 0 && std::isfinite(normalizedTime) && normalizedTime > 0) {
        time = static_cast<double>(normalizedTime) * state->Length;
        if (!state->Loop) {
            time = std::min(time, static_cast<double>(state->Length));
        }
    }
    RequestState(*state, time);
}

float Animator::NormalizedTime() const {
    if (!_state) {
        return 0;
    }
    if (_state->Length <= 0) {
        return 1;
    }
    return static_cast<float>(_time / _state->Length);
}

// There is one slot, so a later request replaces an earlier one still waiting: two Play calls
// inside one OnStateExit lead only to the second state.
void Animator::RequestState(const AnimatorState& state, double time) {
    _pendingState = &state;
    _pendingTime = time;
    RunStateChanges();
}

// Sorts indices, since the events belong to the shared const controller. The stable sort keeps
// events of equal time in their listed order: times 0.5, 0.1, 0.5 give the order 1, 0, 2.
void Animator::EnterState(const AnimatorState& state, double time) {
    _state = &state;
    _time = time;
    _fresh = true;
    ++_visit;
    _eventOrder.resize(state.Events.size());
    std::iota(_eventOrder.begin(), _eventOrder.end(), std::size_t{0});
    std::stable_sort(_eventOrder.begin(), _eventOrder.end(), [&state](std::size_t a, std::size_t b) {
        return state.Events[a].Time < state.Events[b].Time;
    });
}

// Carries out waiting state changes one after another in a loop instead of by recursion, so each
// change finishes its notifications before the next begins, and requests made by behaviours are
// picked up by the next round.
void Animator::RunStateChanges() {
    if (_changing) {
        return;  // the loop below, further up the stack, takes the request
    }
    _changing = true;
    const Ref<Animator> self(this);
    int chained = 0;
    while (_pendingState) {
        // The first request counts too: 64 changes are carried out and a 65th is dropped, leaving
        // the animator in the state entered last.
        if (++chained > kMaxChainedStateChanges) {
            Log::Warning("Animator on " + QuotedName(Name()) +
                         ": state behaviours keep changing the state (" +
                         std::to_string(kMaxChainedStateChanges) + " changes in a row); the change to " +
                         QuotedName(_pendingState->Name) + " was dropped");
            _pendingState = nullptr;
            break;
        }
        // Keeps the states alive even if a callback replaces the controller.
        const std::shared_ptr<const AnimatorController> keep = _controller;
        const AnimatorState& next = *_pendingState;
        const double time = _pendingTime;
        // Cleared before any callback runs, so that a request made by a behaviour is not wiped
        // afterwards.
        _pendingState = nullptr;
        // While _changing is set, only SetController can alter _visit before EnterState below. A
        // Play in OnStateExit leaves it alone, so next is still entered first and the requested
        // state follows.
        const std::uint64_t visit = _visit;
        if (const AnimatorState* old = _state) {
            for (std::size_t i = 0; i < old->Behaviours.size(); ++i) {
                // Holds its own reference, so the behaviour outlives its call.
                const std::shared_ptr<StateMachineBehaviour> behaviour = old->Behaviours[i];
                if (!behaviour) {
                    continue;
                }
                behaviour->OnStateExit(*this, *old);
                if (!self) {
                    return;  // destroyed by the callback: touch nothing
                }
                if (_visit != visit) {
                    break;  // SetController: its entry state is pending now
                }
            }
            // The change to next belonged to the replaced controller and is abandoned. If the new
            // controller has no entry state, or there is none, nothing is pending and the loop
            // ends.
            if (_visit != visit) {
                continue;
            }
        }
        EnterState(next, time);
        // Read after EnterState, which bumps the counter itself; from here a difference means that
        // OnStateEnter replaced the controller.
        const std::uint64_t entered = _visit;
        for (std::size_t i = 0; i < next.Behaviours.size(); ++i) {
            const std::shared_ptr<StateMachineBehaviour> behaviour = next.Behaviours[i];
            if (!behaviour) {
                continue;
            }
            behaviour->OnStateEnter(*this, next);
            if (!self) {
                return;
            }
            if (_visit != entered) {
                break;
            }
        }
    }
    _changing = false;
}

// ---- stepping -------------------------------------------------------------------------------------

bool Animator::StepGoesOn(std::uint64_t visit, bool wasActive) const {
    if (_visit != visit) {
        return false;
    }
    return !wasActive || (IsActiveAndEnabled() && !GetObject().IsPendingDestroy());
}

void Animator::Advance(float deltaTime) {
    if (!_controller || !_state) {
        return;
    }
    const std::shared_ptr<const AnimatorController> keep = _controller;
    const AnimatorState& state = *_state;

    double step = static_cast<double>(deltaTime) * static_cast<double>(state.Speed);
    // Written as a negation so that NaN is caught as well. A zero or negative Speed holds the time
    // still, yet the step goes on: entry events still fire and transitions can still leave the
    // state.
    if (!(step > 0) || !std::isfinite(step)) {
        step = 0;
    }
    const double from = _time;
    const bool includeFrom = _fresh;
    // Cleared, like _time is stored, before events fire: a callback may enter another state, and
    // writing either afterwards would overwrite that state's start.
    _fresh = false;
    double to = from + step;
    if (state.Length <= 0) {
        to = 0;
    } else if (!state.Loop) {
        to = std::min(to, static_cast<double>(state.Length));
    }
    _time = to;

    // On false the animator may already be destroyed, so nothing of it is touched on the way out.
    if (!state.Events.empty() && !FireEvents(from, to, includeFrom)) {
        return;
    }

    const std::size_t stateNameLength = _state->Name.size();
    for (const AnimatorTransition& transition : keep->Transitions) {
        // CanFire's first test, by length only: most transitions leave other states.
        if (!transition.From.empty() && transition.From.size() != stateNameLength) {
            continue;
        }
        if (!CanFire(transition)) {
            continue;
        }
        // Triggers are consumed before the notifications, so a behaviour may set them again.
        for (const AnimatorCondition& condition : transition.Conditions) {
            const int i = IndexOf(condition.Parameter);
            if (i >= 0 &&
                keep->Parameters[static_cast<std::size_t>(i)].Type == AnimatorParameterType::Trigger) {
                // Clears only triggers tested by the transition that fires; those of other
                // transitions stay set for later steps.
                _values[static_cast<std::size_t>(i)].Flag = false;
            }
        }
        // CanFire has just found this state, so the pointer is not null. Behaviours run inside the
        // call and may destroy the animator, hence the return right after it.
        RequestState(*keep->FindState(transition.To), 0);
        return;  // at most one transition per step
    }
}

bool Animator::FireEvents(double from, double to, bool includeFrom) {
    const AnimatorState& state = *_state;
    const std::uint64_t visit = _visit;
    const bool wasActive = IsActiveAndEnabled() && !GetObject().IsPendingDestroy();
    // Events at times in (from, to] fire (each bound moved by the tolerance); the first step after
    // entering also takes the events at its start.
    const double lo = includeFrom ? from - Time::ReachTolerance : from + Time::ReachTolerance;
    // Both bounds move by the same amount, so successive steps neither overlap nor leave a gap. An
    // event at 0.5 fires in the step from 0.4 to 0.5 and not again in the step from 0.5 to 0.6.
    const double hi = to + Time::ReachTolerance;
    auto reached = [&](double at) { return (includeFrom ? at >= lo : at > lo) && at <= hi; };
    if (hi < lo) {
        return true;
    }
    // A state with no positive length gets 0 here, so only its events at exactly time 0 pass the
    // range test below.
    const double length = std::max(0.0, static_cast<double>(state.Length));

    // One pass of the events, shifted to start at base. false when the step must end.
    auto pass = [&](double base) {
        for (std::size_t n = 0; n < _eventOrder.size(); ++n) {
            const AnimationClipEvent& event = state.Events[_eventOrder[n]];
            if (event.Time < 0 || event.Time > length) {
                continue;  // outside the state: never reached
            }
            const double at = base + event.Time;
            if (reached(at)) {
                // The order matters: Deliver returns false when the animator is gone, and then
                // StepGoesOn, which reads members, isn't evaluated.
                if (!Deliver(event) || !StepGoesOn(visit, wasActive)) {
                    return false;
                }
            }
        }
        return true;
    };

    // A non-looping state has a single pass, and a length of 0 must not reach the divisions below.
    if (!state.Loop || length <= 0) {
        return pass(0);
    }
    // With Length 1, a step from 0.9 to 2.1 visits loops 0 to 2. An event at 0.5 is tested at 0.5,
    // 1.5 and 2.5, and only 1.5 lies in the interval. The clamp to 0 is for a fresh state at time
    // 0, whose lower bound is slightly negative.
    const auto last = static_cast<std::int64_t>(std::floor(hi / length));
    auto first = static_cast<std::int64_t>(std::max(0.0, std::floor(lo / length)));
    if (last - first + 1 > kMaxLoopsPerStep) {
        Log::Warning("Animator on " + QuotedName(Name()) + ": one step covered more than " +
                     std::to_string(kMaxLoopsPerStep) + " loops of the state " + QuotedName(state.Name) +
                     "; only the events of the last ones fired");
        // For loops 0 to 2500 this gives 1501, leaving exactly the last 1000.
        first = last - kMaxLoopsPerStep + 1;
    }
    for (std::int64_t loop = first; loop <= last; ++loop) {
        if (!pass(static_cast<double>(loop) * length)) {
            return false;
        }
    }
    return true;
}

bool Animator::Deliver(const AnimationClipEvent& event) {
    const Ref<Animator> self(this);
    SceneObject& object = GetObject();
    // Collected first: receivers may add or destroy components while they run.
    std::vector<std::pair<Ref<Component>, AnimationEventReceiver*>> receivers;
    for (Component* component : object.GetComponents<Component>()) {
        if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(component)) {
            // The Ref tells whether the component still exists; the raw receiver pointer may be
            // used only while it does.
            receivers.emplace_back(Ref<Component>(component), receiver);
        }
    }
    // Copied now because a receiver may change the state, and the warning must name the one the
    // event came from.
    const std::string stateName = _state ? _state->Name : std::string();
    bool taken = false;
    for (const auto& [component, receiver] : receivers) {
        if (!component) {
            continue;
        }
        if (receiver->OnAnimationClipEvent(event.FunctionName, event.IntParameter)) {
            taken = true;
        }
        if (!self) {
            return false;
        }
    }
    if (!taken) {
        Log::Warning("Animator on " + QuotedName(object.Name) + ": the animation event " +
                     QuotedName(event.FunctionName) + " (" + std::to_string(event.IntParameter) +
                     ") of the state " + QuotedName(stateName) +
                     " has no receiver; no component of the object takes it");
    }
    return true;
}

// ---- transitions ----------------------------------------------------------------------------------

bool Animator::Holds(const AnimatorCondition& condition) const {
    const int i = IndexOf(condition.Parameter);
    // An unknown parameter or an unsuitable mode makes the condition false, even for IfNot and
    // NotEqual, so a misconfigured transition stays shut.
    if (i < 0) {
        return false;
    }
    const AnimatorParameter& parameter = _controller->Parameters[static_cast<std::size_t>(i)];
    if (!ConditionModeApplies(condition.Mode, parameter.Type)) {
        return false;
    }
    const Value& value = _values[static_cast<std::size_t>(i)];
    // Both number types are compared as double, which holds every 32-bit int exactly. Equals and
    // NotEqual on floats are exact, without the tolerance used for times.
    const double x = parameter.Type == AnimatorParameterType::Int ? static_cast<double>(value.Int)
                                                                  : static_cast<double>(value.Float);
    const double threshold = condition.Threshold;
    switch (condition.Mode) {
        case ConditionMode::If:
            return value.Flag;
        case ConditionMode::IfNot:
            return !value.Flag;
        case ConditionMode::Greater:
            return x > threshold;
        case ConditionMode::Less:
            return x < threshold;
        case ConditionMode::Equals:
            return x == threshold;
        case ConditionMode::NotEqual:
            return x != threshold;
    }
    return false;
}

// Needs a current state. With no conditions and no exit time the transition fires at the first
// step that tests it.
bool Animator::CanFire(const AnimatorTransition& transition) const {
    if (transition.From.empty()) {
        if (transition.To == _state->Name) {
            return false;  // an any-state transition never re-enters the current state
        }
    } else if (transition.From != _state->Name) {
        return false;
    }
    if (transition.HasExitTime) {
        // A state without length counts as being at normalized time 1, so exit times up to 1 are
        // met at once and later ones never.
        if (_state->Length <= 0) {
            if (transition.ExitTime > 1) {
                // The time isn't wrapped per loop: with Length 2, an ExitTime of 0.75 is met from
                // 1.5 s on, in all later loops too, and 2.5 means 5 s. A non-looping state stops
                // at its Length, so an ExitTime clearly above 1 is never met there.
                return false;
            }
        } else if (_time + Time::ReachTolerance < static_cast<double>(transition.ExitTime) * _state->Length) {
            return false;
        }
    }
    for (const AnimatorCondition& condition : transition.Conditions) {
        if (!Holds(condition)) {
            return false;
        }
    }
    // Last: the state search by name costs more than all the other tests together.
    return _controller->FindState(transition.To) != nullptr;
}
