#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bus/TARV.h"
#include "platform/core/Color.h"
#include "platform/core/Vector3.h"

class TARVBaseMessage;

namespace Assets::Scripts::Utils {

// One-call shortcuts that build a message, fill it and emit it. Entity shortcuts go to the
// addressed entity only; game and timer shortcuts go to every listener. customId -1 means every
// entity with the identifier. The one piece of state is the screen currently shown.
class TarvWrapper {
public:
    using Actions = std::vector<std::shared_ptr<TARVBaseMessage>>;

    static void SetText(TARV::Entity entityEvent, std::string text, int customId = -1);
    static void SetActive(TARV::Entity entityEvent, bool isActive, int customId = -1);
    static void SetAnimatorState(TARV::Entity entityEvent, int state, int customId = -1);
    static void SetAnimatorTrigger(TARV::Entity entityEvent, std::string triggerName, int customId = -1);
    static void EntitySetAnimationEvent(TARV::Entity entity, int eventId,
                                        std::shared_ptr<TARVBaseMessage> message);
    static void SetRotation(TARV::Entity entityEvent, const Vector3& rotation, int customId = -1);
    static void SetPosition(TARV::Entity entityEvent, const Vector3& position, bool isLocal,
                            int customId = -1);
    static void SetColor(TARV::Entity entityEvent, const Color& color, int customId = -1);
    static void SetFillAmount(TARV::Entity entityEvent, float fillAmount, bool force, int customId = -1);
    static void SetSprite(TARV::Entity entityEvent, std::string spriteName, int customId = -1);
    static void SetUISprite(TARV::Entity entityEvent, std::string spriteName, int customId = -1);
    static void SetNativeSize(TARV::Entity entityEvent, int customId = -1);
    static void SetInteractable(TARV::Entity entityEvent, bool interactable, int customId = -1);

    static void GamePause(bool pause);
    // Each returns the timer id the timer manager wrote during the delivery (0 without one).
    static int SetTimer(float delay, std::shared_ptr<TARVBaseMessage> completeMessage);
    static int SetTimer(float delay, std::shared_ptr<TARVBaseMessage> completeMessage, bool ignorePause);
    static int SetTimer(float delay, std::shared_ptr<TARVBaseMessage> completeMessage,
                        std::shared_ptr<TARVBaseMessage> tickMessage);
    static int SetTimer(float delay, std::shared_ptr<TARVBaseMessage> completeMessage,
                        std::shared_ptr<TARVBaseMessage> tickMessage, bool ignorePause);
    static int SetTimer(float delay, std::shared_ptr<TARVBaseMessage> completeMessage,
                        std::shared_ptr<TARVBaseMessage> tickMessage, float tickTime);
    static int SetTimer(float delay, std::shared_ptr<TARVBaseMessage> completeMessage,
                        std::shared_ptr<TARVBaseMessage> tickMessage, float tickTime, bool ignorePause);
    static void RemoveTimer(int timerId);
    // The progress the timer manager wrote during the delivery (0 without one).
    static float GetTimerProgress(int timerId);

    // Switches to newState behind the loading screen: fires its "Preload" trigger and queues the
    // hide, the show and the additional actions for its animation event 1. The current screen
    // changes at once; the screens change when the loading screen is covered.
    static void ChangeUIState(TARV::Entity newState, const Actions& additionalActions = {});
    // Hides the current screen, shows newState and emits the actions, at once.
    static void ChangeUIStateWithoutPreloadScreen(TARV::Entity newState,
                                                  const Actions& additionalActions = {});
    static TARV::Entity CurrentUIState() { return _currentUIState; }

    static void MoveTutorialFinger(TARV::Entity startElementEvent, int startElementId,
                                   TARV::Entity endElementEvent, int endElementId, bool isDrag);
    static void HoldTutorialFinger(TARV::Entity holdElementEvent, int elementId);
    static void ClickTutorialFinger(TARV::Entity clickElementEvent, int elementId);

    // Back to the state of a fresh process (tests).
    static void Reset() { _currentUIState = TARV::Entity::UITitleScreen; }

private:
    static void FingerHint(TARV::Entity startEntity, int startId, TARV::Entity endEntity, int endId,
                           bool isDrag, bool isHold, bool isClick);

    static inline TARV::Entity _currentUIState = TARV::Entity::UITitleScreen;
};

}  // namespace Assets::Scripts::Utils
