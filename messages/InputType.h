#pragma once

#include <cstdint>

// Which input sources the input manager serves; every gesture it reports is tagged Touch or Joystick.
enum class InputType : int32_t {
    Touch = 0,
    Joystick = 1,
    Both = 2,
};
