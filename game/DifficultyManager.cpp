/*
 * Turns race results into a difficulty level kept in the player record, and that level into the
 * size of the next level. I_LevelResult weighs a result against the stored loss flag, and the
 * setters write the record and save it at once. RecalculateGameDifficulty later reads the level
 * back through DifficultyLevel and fills the size fields.
 */
#include "game/DifficultyManager.h"

#include <algorithm>

#include "game/DataManager.h"
#include "game/GameUtils.h"
#include "messages/FlowMessages.h"

using namespace Assets::Scripts::Interfaces;

namespace Assets::Scripts::Manager {

int DifficultyManager::MaxDifficultyLevel() {
    const DataConfigAsset* config = DataManager::BaseDataSO();
    const int cap = config ? config->MaxDifficultyLevel : DataConfigAsset{}.MaxDifficultyLevel;
    // A negative cap counts as 0. This keeps the low bound from passing the high one in the
    // std::clamp calls, which would be undefined.
    return cap < 0 ? 0 : cap;
}

int DifficultyManager::DifficultyLevel() {
    const PlayerSaveDataObject* record = DataManager::PlayerData();
    if (!record) {
        return 0;
    }
    // The loader already holds the record to the range; this keeps the size formulas in it too.
    return std::clamp(record->DifficultyLevel, 0, MaxDifficultyLevel());
}

void DifficultyManager::SetDifficultyLevel(int value) {
    if (PlayerSaveDataObject* record = DataManager::PlayerData()) {
        record->DifficultyLevel = std::clamp(value, 0, MaxDifficultyLevel());
        DataManager::SavePlayerData();
    }
}

bool DifficultyManager::IsPreviewGameLose() {
    const PlayerSaveDataObject* record = DataManager::PlayerData();
    return record && record->IsPreviewGameLose;
}

void DifficultyManager::SetIsPreviewGameLose(bool value) {
    if (PlayerSaveDataObject* record = DataManager::PlayerData()) {
        record->IsPreviewGameLose = value;
        DataManager::SavePlayerData();
    }
}

void DifficultyManager::RecalculateGameDifficulty() {
    PlayerSaveDataObject* record = DataManager::PlayerData();
    const DataConfigAsset* config = DataManager::BaseDataSO();
    if (!record || !config) {
        return;
    }
    const int level = DifficultyLevel();
    // For example, a base of 12, a step of 2 and level 3 give 18 columns; a cap of 16 lowers that
    // to 16, and the bots follow as 16 / 4 - 1 = 3.
    int ladderCount = config->BaseCylinderWidth + config->CylinderWidthStep * level;
    if (ladderCount < config->LadderWidthCap.Min) {
        ladderCount = config->LadderWidthCap.Min;
    } else if (ladderCount > config->LadderWidthCap.Max) {
        ladderCount = config->LadderWidthCap.Max;
    }
    record->LadderCount = ladderCount;
    record->LadderHeightSegments = GameUtils::LadderCountInRow();
    record->BotsCount = ladderCount / 4 - 1;
}

void DifficultyManager::I_LevelResult(const TARVPayload& data) {
    const auto* result = PayloadAs<LevelResult_Message>(data);
    if (!result) {
        return;
    }
    if (!result->IsLose) {
        // At the top the level stays; it is written anyway, as every result writes it.
        SetDifficultyLevel(DifficultyLevel() + 1);
    } else if (IsPreviewGameLose()) {
        SetDifficultyLevel(DifficultyLevel() - 1);
    }
    // Written last, because the branch above needs the flag of the result before this one. From
    // level 5 after a win, loss, loss, win gives 5, 4, 5.
    SetIsPreviewGameLose(result->IsLose);
}

}  // namespace Assets::Scripts::Manager
