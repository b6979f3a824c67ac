#pragma once

#include "messages/GameDataMessages.h"
#include "platform/animation/AnimationEventReceiver.h"
#include "platform/scene/Component.h"

namespace Assets::Scripts::Entity {

// Relays clip events named "OnAnimationEvent" of its object's animation to the bus.
class AnimationEvent : public Component, public AnimationEventReceiver {
public:
    Interfaces::AnimationEvents AnimationEventType = Interfaces::AnimationEvents::EnviromentEventComplete;

    // Emits Events.AnimationEvent with this component's type and id.
    void OnAnimationEvent(int id);
    bool OnAnimationClipEvent(std::string_view functionName, int parameter) override;
};

}  // namespace Assets::Scripts::Entity
