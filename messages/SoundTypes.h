#pragma once

#include <cstdint>

// The numbers are authored on the buttons' templates.
enum class SoundEffect : int32_t {
    UI_Click = 0,
    NONE = 1,
};

enum class SoundEventType : int32_t {
    Play = 0,
    PlayWithCustomVolume = 1,
    Pause = 2,
    Stop = 3,
    PlayLoop = 4,
};
