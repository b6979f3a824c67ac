#pragma once

#include <cstdint>

// Values written to a character animator's integer parameter "State". The numbers are stored in
// the animator controllers, so they never change; teaseEnemy and atLoss keep their historic order.
enum class AnimationType : std::int32_t {
    idle = 0,
    run = 1,
    winDance = 2,
    lose = 3,
    idleLadder = 4,
    climbOnCap = 5,
    climbUp = 6,
    climbDown = 7,
    climbRight = 8,
    climbLeft = 9,
    punchRight = 10,
    punchLeft = 11,
    fallStairsRight = 12,
    fallStairsLeft = 13,
    respawn = 14,
    teaseEnemy = 16,
    atLoss = 15,
    happyOnLadder = 17,
    Lose1 = 18,
    Lose2 = 19,
    Lose3 = 20,
    Lose4 = 21,
    Lose5 = 22,
};
