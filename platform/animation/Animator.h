#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/scene/Component.h"

// Plays an AnimatorController on its scene object: holds the parameter values, the current state
// and the time in it. While enabled on an active object it is enrolled with the scene's
// AnimationSystem, which advances it once per frame (after Update and routines, before LateUpdate).
//
// One step, Advance(dt):
//   1. The state time grows by dt × the state's Speed; a non-looping state stops at its Length.
//   2. Clip events whose time lies in the interval passed, (before, now], fire in time order; on
//      the first step after entering a state the interval is closed at the entry time, so an event
//      at 0 fires once on entering. Looping states fire their events again on every loop, each
//      loop in order when one step covers several (at most 1000 loops' events per step).
//      Times within 10 µs are taken as reached, so frame times that add up to an event's time
//      only up to rounding reach it on that frame.
//   3. Transitions from the current state or from any state are tested in list order; the first
//      whose conditions all hold (and, with an exit time, whose From state's normalized time has
//      reached it) fires. At most one transition fires per step; the new state starts at time 0
//      (the rest of the step is not carried over) and its events at 0 fire on the next step.
// A transition consumes the triggers its conditions test, then notifies the old state's
// behaviours (OnStateExit) and the new state's (OnStateEnter).
//
// A clip event goes to every component of the animator's own object that implements
// AnimationEventReceiver, enabled or not, in component order (those present when it fires); when
// none takes it, one warning names the function and the object.
//
// Event and behaviour callbacks may set parameters, Play, disable, deactivate or destroy: when a
// callback changes the state, disables the animator or deactivates its object, the step ends
// after the event in flight has reached every receiver (later events and the transition test are
// skipped; the time stays advanced). State changes requested from within OnStateEnter/OnStateExit
// are queued and carried out, with their own notifications, once the current ones return.
//
// Misuse is reported, never fatal: an unknown parameter (or one of another type) or state is
// logged as one warning naming it and changes nothing (reads give 0 / false). Without a controller
// every call is a silent no-op.
class Animator : public Component {
public:
    Animator() = default;
    ~Animator() override;

    // Parameters back to their defaults, triggers unset, then the entry state (DefaultState or the
    // first state) is entered at time 0 (OnStateEnter fires; the previous controller's state gets
    // no OnStateExit). The controller's Validate() problems are logged as warnings. nullptr
    // removes the controller.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return _controller.get(); }

    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // A trigger stays set until a transition that tests it fires, or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // Whether the trigger is set now (unknown names: false, with a warning).
    bool IsTriggerSet(std::string_view name) const;
    // Any type; never warns.
    bool HasParameter(std::string_view name) const;

    // Jumps to the state at once, at normalizedTime × Length (clamped to the state for non-looping
    // ones); OnStateExit / OnStateEnter fire even when it is the current state (it restarts).
    void Play(std::string_view stateName, float normalizedTime = 0);

    const AnimatorState* CurrentState() const { return _state; }
    bool IsInState(std::string_view name) const { return _state && _state->Name == name; }
    // Time in the current state / its Length: 0 … 1 for non-looping states; grows past 1 for
    // looping ones (2.5 = third loop half done). 1 for states of length ≤ 0; 0 without a state.
    float NormalizedTime() const;
    // Seconds in the current state (grows past Length for looping states).
    float StateTime() const { return static_cast<float>(_time); }

    // One step of deltaTime seconds (see above). Called by AnimationSystem; public for tests.
    void Advance(float deltaTime);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Value {
        float Float = 0;
        int Int = 0;
        bool Flag = false;  // Bool value, or whether a Trigger is set
    };

    // The parameter of that name and type, or -1 (with a warning naming the access).
    int Lookup(std::string_view name, AnimatorParameterType type, const char* access) const;
    int IndexOf(std::string_view name) const;
    bool Holds(const AnimatorCondition& condition) const;
    bool CanFire(const AnimatorTransition& transition) const;
    // Queues the state change and carries it out unless notifications are in progress.
    void RequestState(const AnimatorState& state, double time);
    void RunStateChanges();
    void EnterState(const AnimatorState& state, double time);
    // Fires the events passed by the step from `from` to `to`. false when the step must end.
    bool FireEvents(double from, double to, bool includeFrom);
    // Delivers one event to the receivers. false when the animator was destroyed meanwhile.
    bool Deliver(const AnimationClipEvent& event);
    // The step may go on: same state visit, still active and enabled if it was.
    bool StepGoesOn(std::uint64_t visit, bool wasActive) const;
    void Leave();

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<Value> _values;  // parallel to _controller->Parameters
    const AnimatorState* _state = nullptr;
    double _time = 0;
    // The next step is the first since entering the state: its interval includes the entry time.
    bool _fresh = false;
    // Bumped at every state entry and controller change.
    std::uint64_t _visit = 0;
    // Indices of the current state's events, in time order.
    std::vector<std::size_t> _eventOrder;
    // A state change waiting for the notifications in progress.
    const AnimatorState* _pendingState = nullptr;
    double _pendingTime = 0;
    bool _changing = false;
    bool _enrolled = false;
};
