#pragma once

#include <cstdint>

// The camera's vantage points, one per phase of a level. The numbers are set on the scene's rigs.
enum class CameraTargerEnum : int32_t {
    MainMenu = 0,
    GamePlay = 1,
    FinalScene = 2,
    FailScreen = 3,
    FinalSceneMultiplayer = 4,
    FinalSceneMultiplayer2 = 5,
};
