#pragma once

#include <cstdint>
#include <vector>

#include "platform/device/Haptics.h"

struct _SDL_GameController;

// Haptic pulses as gamepad rumble. Without a gamepad every call is dropped. Patterns are played
// by Tick, which the backend calls once per frame with the real time in milliseconds.
class SdlRumble : public HapticsSink {
public:
    void SetGamepad(_SDL_GameController* pad);
    _SDL_GameController* Gamepad() const { return _pad; }

    void Pulse(int milliseconds) override;
    void Pattern(const std::vector<std::int64_t>& pattern, int repeat) override;
    void Cancel() override;
    bool HasVibrator() const override { return Connected(); }

    void Tick(std::uint64_t nowMs);

protected:
    // The device side, apart so that tests can stand in for a gamepad.
    virtual bool Connected() const { return _pad != nullptr; }
    virtual void Rumble(int milliseconds);
    virtual void StopRumble();

private:
    _SDL_GameController* _pad = nullptr;
    std::vector<std::int64_t> _pattern;
    int _repeat = -1;
    std::size_t _step = 0;
    std::uint64_t _stepEndsAt = 0;
};
