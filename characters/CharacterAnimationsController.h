#pragma once

#include "characters/AnimationType.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class Animator;

// Drives a character's animator through its integer parameter "State". Writing the running value
// again does nothing, so a held request never restarts the clip.
class CharacterAnimationsController : public Component {
public:
    // The character's animator; set on the template.
    Ref<Animator> animator;

    AnimationType CurrentAnimation() const { return _currentAnimation; }
    void SetAnimation(AnimationType type);

    static constexpr const char* StateParameter = "State";
    static constexpr const char* SpeedParameter = "Speed";

private:
    AnimationType _currentAnimation = AnimationType::idle;
};
