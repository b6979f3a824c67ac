#pragma once

#include <functional>

#include "platform/animation/StateMachineBehaviour.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class Animator;

// The countdown before a race: StartTimer sets the trigger "PlayRSG" on the countdown's animator,
// and the RSGHelper on the countdown state runs the callback when that state is left.
class StartGameTimer : public Component {
public:
    Ref<Animator> animator;
    std::function<void()> Callback;

    void StartTimer(std::function<void()> callback);
    // Runs the stored callback once, if there is one.
    void Finish();

    static constexpr const char* PlayTrigger = "PlayRSG";
};

// Sits on the countdown state of the countdown's animator controller; leaving the state ends the
// countdown of the StartGameTimer on the animated object.
class RSGHelper : public StateMachineBehaviour {
public:
    void OnStateExit(Animator& animator, const AnimatorState& state) override;
};
