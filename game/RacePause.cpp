/*
 * Changes the pause flag and the scene's time scale together.
 */
#include "game/RacePause.h"

#include "platform/core/Time.h"

void RacePause::Pause() {
    _paused = true;
    Time::SetTimeScale(0);
}

void RacePause::Resume() {
    _paused = false;
    Time::SetTimeScale(1);
}

void RacePause::Reset() {
    Resume();
}
