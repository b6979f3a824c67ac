/*
 * Restarts a delay whenever its object is shown again after creation, then switches the UI to the
 * end screen and hides the object.
 */
#include "game/EndScreenDelay.h"

#include "bus/TarvWrapper.h"
#include "platform/scene/SceneObject.h"

void EndScreenDelay::OnEnable() {
    // The first enable is the object's creation, not a race end.
    if (isFirstOpen) {
        isFirstOpen = false;
        return;
    }
    // Drops a delay still running, so a repeated showing does not leave two.
    StopAllRoutines();
    StartRoutine(DelayRoutine());
}

void EndScreenDelay::Start() {
    GetObject().SetActive(false);
}

Routine EndScreenDelay::DelayRoutine() {
    co_await WaitSeconds{openDelay};
    Assets::Scripts::Utils::TarvWrapper::ChangeUIStateWithoutPreloadScreen(TARV::Entity::UIEndScreen);
    GetObject().SetActive(false);
    StopAllRoutines();
}
