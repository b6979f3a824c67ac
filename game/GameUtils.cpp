#include "game/GameUtils.h"

#include "game/DataManager.h"
#include "game/DifficultyManager.h"

int GameUtils::LadderCountInRow() {
    const DataConfigAsset* config = DataManager::BaseDataSO();
    if (!config) {
        return 0;
    }
    return config->BaseCylinderHeight +
           config->CylinderHeightStep * Assets::Scripts::Manager::DifficultyManager::DifficultyLevel();
}
