/*
 * Remembers the last requested state and writes the animator's integer only when a different one
 * is asked for.
 */
#include "characters/CharacterAnimationsController.h"

#include "platform/animation/Animator.h"

void CharacterAnimationsController::SetAnimation(AnimationType type) {
    if (type == _currentAnimation) {
        return;
    }
    _currentAnimation = type;
    if (Animator* target = animator.Get()) {
        target->SetInteger(StateParameter, static_cast<int>(type));
    }
}
