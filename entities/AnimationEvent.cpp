/*
 * Turns a clip event with the matching name into a bus message that carries the component's type
 * and the clip's integer; other names return false as not handled.
 */
#include "entities/AnimationEvent.h"

namespace Assets::Scripts::Entity {

void AnimationEvent::OnAnimationEvent(int id) {
    TARV::Emit(TARV::Events::AnimationEvent,
               std::make_shared<Interfaces::AnimationEvent_Message>(AnimationEventType, id));
}

bool AnimationEvent::OnAnimationClipEvent(std::string_view functionName, int parameter) {
    if (functionName != "OnAnimationEvent") {
        return false;
    }
    OnAnimationEvent(parameter);
    return true;
}

}  // namespace Assets::Scripts::Entity
