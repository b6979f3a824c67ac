#pragma once

class Animator;
struct AnimatorState;

// Logic attached to a state of an animator controller (AnimatorState::Behaviours). The animator
// notifies it when one of its animators enters or leaves the state. A behaviour is shared by every
// animator that uses the controller: keep per-animator data on the animator's object, not here.
// The hooks may set parameters, call Play, disable or destroy objects; the animator copes.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    // The animator has just entered state (its time is the entry time, its trigger that caused the
    // transition is already consumed).
    virtual void OnStateEnter(Animator& animator, const AnimatorState& state) {
        (void)animator;
        (void)state;
    }
    // The animator is leaving state (still its current state during the call).
    virtual void OnStateExit(Animator& animator, const AnimatorState& state) {
        (void)animator;
        (void)state;
    }
};
