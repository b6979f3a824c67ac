#pragma once

// Grid helpers shared by the level components.
class GameUtils {
public:
    // Cells per ladder column at the current difficulty: BaseCylinderHeight + CylinderHeightStep *
    // DifficultyLevel. 0 while the configuration asset is missing.
    static int LadderCountInRow();
};
