#pragma once

#include "platform/core/Vector2Int.h"

// Grid helpers shared by the level components.
class GameUtils {
public:
    // Cells per ladder column at the current difficulty: BaseCylinderHeight + CylinderHeightStep *
    // DifficultyLevel. 0 while the configuration asset is missing. Inside a level use the level's
    // own height (LevelGenerator::Height), which does not follow later difficulty changes.
    static int LadderCountInRow();

    // value when 0 <= value <= cap - 1; otherwise one wrap step: value - cap * sign(value), with
    // sign +1 for value >= 0 and -1 below.
    static int CheckPositionValue(int value, int cap);

    // Wraps x by the player record's LadderCount and y by its LadderHeightSegments (one step each).
    // Without a player record the position is left as it is.
    static void FixCoordination(Vector2Int& position);
};
