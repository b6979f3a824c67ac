/*
 * Derives the column height from the configuration and the difficulty level, and wraps grid
 * positions by the level size in the player record.
 */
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

int GameUtils::CheckPositionValue(int value, int cap) {
    if (value >= 0 && value <= cap - 1) {
        return value;
    }
    // With cap 12, 12 becomes 0 and -1 becomes 11, but 25 becomes 13, still outside, because cap
    // is applied once.
    return value >= 0 ? value - cap : value + cap;
}

void GameUtils::FixCoordination(Vector2Int& position) {
    const PlayerSaveDataObject* record = DataManager::PlayerData();
    if (!record) {
        return;
    }
    position.x = CheckPositionValue(position.x, record->LadderCount);
    position.y = CheckPositionValue(position.y, record->LadderHeightSegments);
}
