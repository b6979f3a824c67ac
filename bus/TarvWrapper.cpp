/*
 * Turns plain calls into bus messages: each shortcut builds a new message and hands it to
 * TARV::Emit. Setting a timer and asking for its progress are round trips, in which the wrapper
 * keeps its pointer to the message and reads a field after Emit that a listener filled in. The two
 * screen switches share _currentUIState, which names the screen to hide and is replaced only at
 * the end of the switch. The three tutorial finger shortcuts differ only in the elements and flags
 * they pass to FingerHint.
 */
#include "bus/TarvWrapper.h"

#include "messages/EntityMessages.h"
#include "messages/FlowMessages.h"
#include "messages/TimerMessages.h"
#include "messages/TutorialMessages.h"

namespace Assets::Scripts::Utils {

using namespace Assets::Scripts::Interfaces;

namespace {

// Makes a new key object for each message. The key is mutable and held by shared pointer, so a
// common one would let a change to one message's address reach the others.
std::shared_ptr<EntityCustomData> Id(int customId) {
    return std::make_shared<EntityCustomData>(customId);
}

// Reads the id back from the message it has just emitted, so the read must stay after Emit. The
// caller's pointer keeps the message alive until then.
int EmitTimer(const std::shared_ptr<SetTimer_Message>& message) {
    TARV::Emit(message);
    return message->TimerId;
}

}  // namespace

void TarvWrapper::SetText(TARV::Entity entityEvent, std::string text, int customId) {
    TARV::Emit(std::make_shared<UISetText_Message>(entityEvent, std::move(text), Id(customId)));
}

void TarvWrapper::SetActive(TARV::Entity entityEvent, bool isActive, int customId) {
    TARV::Emit(std::make_shared<EntitySetActive_Message>(entityEvent, isActive, Id(customId)));
}

void TarvWrapper::SetAnimatorState(TARV::Entity entityEvent, int state, int customId) {
    TARV::Emit(std::make_shared<EntityAnimatorState_Message>(entityEvent, state, Id(customId)));
}

void TarvWrapper::SetAnimatorTrigger(TARV::Entity entityEvent, std::string triggerName, int customId) {
    TARV::Emit(
        std::make_shared<EntityAnimatorSetTriger_Message>(entityEvent, std::move(triggerName), Id(customId)));
}

// Sends the given message as cargo for the entity's animation event eventId; the cargo itself is
// not emitted here. There is no customId parameter, so the request addresses every entity with the
// identifier.
void TarvWrapper::EntitySetAnimationEvent(TARV::Entity entity, int eventId,
                                          std::shared_ptr<TARVBaseMessage> message) {
    TARV::Emit(
        std::make_shared<EntitySetAnimationEvent_Message>(entity, eventId, std::move(message), Id(-1)));
}

void TarvWrapper::SetRotation(TARV::Entity entityEvent, const Vector3& rotation, int customId) {
    TARV::Emit(std::make_shared<EntitySetRotation_Message>(entityEvent, rotation, Id(customId)));
}

void TarvWrapper::SetPosition(TARV::Entity entityEvent, const Vector3& position, bool isLocal, int customId) {
    TARV::Emit(std::make_shared<EntitySetPosition_Message>(entityEvent, position, isLocal, Id(customId)));
}

void TarvWrapper::SetColor(TARV::Entity entityEvent, const Color& color, int customId) {
    TARV::Emit(std::make_shared<UISetColor_Message>(entityEvent, color, Id(customId)));
}

void TarvWrapper::SetFillAmount(TARV::Entity entityEvent, float fillAmount, bool force, int customId) {
    TARV::Emit(std::make_shared<UIFillAmount_Message>(entityEvent, fillAmount, force, Id(customId)));
}

void TarvWrapper::SetSprite(TARV::Entity entityEvent, std::string spriteName, int customId) {
    TARV::Emit(
        std::make_shared<EntitySetSpriteRenderer_Message>(entityEvent, std::move(spriteName), Id(customId)));
}

void TarvWrapper::SetUISprite(TARV::Entity entityEvent, std::string spriteName, int customId) {
    TARV::Emit(std::make_shared<UISetSprite_Message>(entityEvent, std::move(spriteName), Id(customId)));
}

void TarvWrapper::SetNativeSize(TARV::Entity entityEvent, int customId) {
    TARV::Emit(std::make_shared<UISetNativeSize_Message>(entityEvent, Id(customId)));
}

void TarvWrapper::SetInteractable(TARV::Entity entityEvent, bool interactable, int customId) {
    TARV::Emit(std::make_shared<UISetInteractable_Message>(entityEvent, interactable, Id(customId)));
}

void TarvWrapper::GamePause(bool pause) {
    TARV::Emit(std::make_shared<GamePause_Message>(pause));
}

// Leaves the tick message, the tick time and the pause flag to the defaults of the message's
// constructor.
int TarvWrapper::SetTimer(float delay, std::shared_ptr<TARVBaseMessage> completeMessage) {
    return EmitTimer(std::make_shared<SetTimer_Message>(delay, std::move(completeMessage)));
}

// The null tick message and the 1.0f are there only to reach the constructor's last parameter,
// ignorePause.
int TarvWrapper::SetTimer(float delay, std::shared_ptr<TARVBaseMessage> completeMessage, bool ignorePause) {
    return EmitTimer(
        std::make_shared<SetTimer_Message>(delay, std::move(completeMessage), nullptr, 1.0f, ignorePause));
}

int TarvWrapper::SetTimer(float delay, std::shared_ptr<TARVBaseMessage> completeMessage,
                          std::shared_ptr<TARVBaseMessage> tickMessage) {
    return EmitTimer(
        std::make_shared<SetTimer_Message>(delay, std::move(completeMessage), std::move(tickMessage)));
}

// The tick time is fixed at 1.0f here; the five-argument form takes both a tick time and
// ignorePause.
int TarvWrapper::SetTimer(float delay, std::shared_ptr<TARVBaseMessage> completeMessage,
                          std::shared_ptr<TARVBaseMessage> tickMessage, bool ignorePause) {
    return EmitTimer(std::make_shared<SetTimer_Message>(delay, std::move(completeMessage),
                                                        std::move(tickMessage), 1.0f, ignorePause));
}

// The type of the fourth argument chooses between this overload and the bool one: 0.5f is a tick
// time and true is ignorePause. An int or a double converts equally well to both, so such a call
// is ambiguous and does not compile.
int TarvWrapper::SetTimer(float delay, std::shared_ptr<TARVBaseMessage> completeMessage,
                          std::shared_ptr<TARVBaseMessage> tickMessage, float tickTime) {
    return EmitTimer(std::make_shared<SetTimer_Message>(delay, std::move(completeMessage),
                                                        std::move(tickMessage), tickTime));
}

int TarvWrapper::SetTimer(float delay, std::shared_ptr<TARVBaseMessage> completeMessage,
                          std::shared_ptr<TARVBaseMessage> tickMessage, float tickTime, bool ignorePause) {
    return EmitTimer(std::make_shared<SetTimer_Message>(delay, std::move(completeMessage),
                                                        std::move(tickMessage), tickTime, ignorePause));
}

// Expects an id that SetTimer returned. Nothing comes back, so the caller is not told whether a
// timer was removed.
void TarvWrapper::RemoveTimer(int timerId) {
    TARV::Emit(std::make_shared<RemoveTimer_Message>(timerId));
}

float TarvWrapper::GetTimerProgress(int timerId) {
    // The local pointer keeps the request alive through Emit, so the answer written into it can be
    // read afterwards.
    auto message = std::make_shared<GetTimerProgress_Message>(timerId);
    TARV::Emit(message);
    return message->NormalizedProgress;
}

void TarvWrapper::ChangeUIState(TARV::Entity newState, const Actions& additionalActions) {
    // Global form on purpose: every entity hears it and the loading screen's entities act.
    std::shared_ptr<TARVBaseMessage> preload = std::make_shared<EntityAnimatorSetTriger_Message>(
        TARV::Entity::UISimpleLoadingScreen, "Preload", Id(-1));
    TARV::Emit(preload);
    // The hide message is built with the old screen while _currentUIState still holds it. After a
    // switch from UITitleScreen to a screen X, a second call hides X, even if the loading screen
    // has not yet reached event 1 for the first.
    EntitySetAnimationEvent(TARV::Entity::UISimpleLoadingScreen, 1,
                            std::make_shared<EntitySetActive_Message>(_currentUIState, false));
    EntitySetAnimationEvent(TARV::Entity::UISimpleLoadingScreen, 1,
                            std::make_shared<EntitySetActive_Message>(newState, true));
    for (const std::shared_ptr<TARVBaseMessage>& action : additionalActions) {
        // Only the pointer is passed on, not a clone, so changing an action after this call may
        // still change what is delivered later.
        EntitySetAnimationEvent(TARV::Entity::UISimpleLoadingScreen, 1, action);
    }
    _currentUIState = newState;
}

// Takes effect during the call, with no animation event in between: hide, show, then the actions
// in list order.
void TarvWrapper::ChangeUIStateWithoutPreloadScreen(TARV::Entity newState, const Actions& additionalActions) {
    TARV::Emit(std::make_shared<EntitySetActive_Message>(_currentUIState, false));
    // The show follows the hide, so a switch to the screen already shown ends with the active
    // message and not with the inactive one.
    TARV::Emit(std::make_shared<EntitySetActive_Message>(newState, true));
    for (const std::shared_ptr<TARVBaseMessage>& action : additionalActions) {
        // The pointer's static type is the base message, as with preload in ChangeUIState, so Emit
        // is resolved for the base and not for the action's concrete type.
        TARV::Emit(action);
    }
    // Assigned after the emissions, so a listener that reads CurrentUIState while handling them
    // still gets the old screen.
    _currentUIState = newState;
}

// The order matters: both position requests go out before the animation message, and the hint is
// made active last. The event inside each request tells the start point from the end point, which
// is needed when both name the same element.
void TarvWrapper::FingerHint(TARV::Entity startEntity, int startId, TARV::Entity endEntity, int endId,
                             bool isDrag, bool isHold, bool isClick) {
    TARV::Emit(std::make_shared<EntityThrowUIPositionEvent_Message>(
        startEntity, TARV::Events::SetTutorialHintStartPosition, Id(startId)));
    TARV::Emit(std::make_shared<EntityThrowUIPositionEvent_Message>(
        endEntity, TARV::Events::SetTutorialHintEndPosition, Id(endId)));
    TARV::Emit(std::make_shared<StartTutorialHintAnimation_Message>(isDrag, isHold, isClick));
    TARV::Emit(std::make_shared<TutorialHintSetActive_Message>(true));
}

void TarvWrapper::MoveTutorialFinger(TARV::Entity startElementEvent, int startElementId,
                                     TARV::Entity endElementEvent, int endElementId, bool isDrag) {
    // Hold and click are both off, so isDrag alone decides the kind of movement.
    FingerHint(startElementEvent, startElementId, endElementEvent, endElementId, isDrag, false, false);
}

void TarvWrapper::HoldTutorialFinger(TARV::Entity holdElementEvent, int elementId) {
    // Start and end are the same element, so the finger has no distance to cover. The drag flag is
    // set here too, and hold is what sets this call apart from a click.
    FingerHint(holdElementEvent, elementId, holdElementEvent, elementId, true, true, false);
}

void TarvWrapper::ClickTutorialFinger(TARV::Entity clickElementEvent, int elementId) {
    FingerHint(clickElementEvent, elementId, clickElementEvent, elementId, true, false, true);
}

}  // namespace Assets::Scripts::Utils
