/*
 * Keeps one callback from StartTimer until the animation calls Finish, so the countdown's length
 * comes from the animation and not from a clock here.
 */
#include "characters/StartGameTimer.h"

#include <utility>

#include "platform/animation/Animator.h"
#include "platform/scene/SceneObject.h"

void StartGameTimer::StartTimer(std::function<void()> callback) {
    // Starting again before the end replaces the earlier callback.
    Callback = std::move(callback);
    if (Animator* countdown = animator.Get()) {
        countdown->SetTrigger(PlayTrigger);
    }
}

void StartGameTimer::Finish() {
    // Taken out first: a countdown replayed later must not release the same race twice.
    std::function<void()> callback = std::move(Callback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    Callback = nullptr;
    if (callback) {
        callback();
    }
}

void RSGHelper::OnStateExit(Animator& animator, const AnimatorState& state) {
    (void)state;
    if (StartGameTimer* timer = animator.GetObject().GetComponent<StartGameTimer>()) {
        timer->Finish();
    }
}
