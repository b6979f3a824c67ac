/*
 * Turns pulses and timed patterns into rumble on one SDL game controller, whose pointer it holds
 * but does not open or close here. Setting a pattern only stores it; each Tick compares the
 * caller's clock with the end of the current step and starts at most one new step.
 */
#include "platform/backend/sdl/SdlRumble.h"

#include <SDL.h>

void SdlRumble::SetGamepad(SDL_GameController* pad) {
    _pad = pad;
    if (!pad) {
        _pattern.clear();
    }
}

void SdlRumble::Rumble(int milliseconds) {
    if (_pad && milliseconds > 0) {
        SDL_GameControllerRumble(_pad, 0xA000, 0xFFFF, static_cast<Uint32>(milliseconds));
    }
}

void SdlRumble::Pulse(int milliseconds) {
    // Dropped first, or Tick would go on to play the old pattern's steps over this pulse.
    _pattern.clear();
    if (Connected()) {
        Rumble(milliseconds);
    }
}

void SdlRumble::StopRumble() {
    if (_pad) {
        SDL_GameControllerRumble(_pad, 0, 0, 0);
    }
}

void SdlRumble::Pattern(const std::vector<std::int64_t>& pattern, int repeat) {
    if (!Connected()) {
        return;
    }
    _pattern = pattern;
    _repeat = repeat;
    _step = 0;
    // Starts on the next Tick.
    _stepEndsAt = 0;
}

void SdlRumble::Cancel() {
    _pattern.clear();
    StopRumble();
}

void SdlRumble::Tick(std::uint64_t nowMs) {
    if (_pattern.empty() || nowMs < _stepEndsAt) {
        return;
    }
    // Zero marks a pattern that has not started, so its step 0 is not skipped.
    if (_stepEndsAt != 0) {
        ++_step;
    }
    if (_step >= _pattern.size()) {
        if (_repeat < 0) {
            _pattern.clear();
            return;
        }
        _step = static_cast<std::size_t>(_repeat);
    }
    const std::int64_t length = _pattern[_step] < 0 ? 0 : _pattern[_step];
    // Even steps are pauses, odd steps pulses.
    if (_step % 2 == 1) {
        Rumble(static_cast<int>(length));
    }
    // A zero-length step still lasts 1 ms, which keeps the end time off the not-started mark even
    // when nowMs is 0.
    _stepEndsAt = nowMs + static_cast<std::uint64_t>(length) + (length == 0 ? 1 : 0);
}
