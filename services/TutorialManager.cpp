/*
 * Answers the tutorial questions by reading DataManager's records afresh on each call, and raises
 * the stage counter in the player record; nothing is kept here.
 */
#include "services/TutorialManager.h"

#include "game/DataManager.h"

namespace Assets::Scripts::Utils {

bool TutorialManager::IsTutorial() {
    const PlayerSaveDataObject* record = DataManager::PlayerData();
    const BaseDataObject* baseData = DataManager::BaseData();
    return record && baseData && record->TutorialLevel <= baseData->MaxTutorialLevel;
}

bool TutorialManager::IsTutorialForCurrentMiniGame() {
    const PlayerSaveDataObject* record = DataManager::PlayerData();
    return record && record->TutorialLevel == 0;
}

bool TutorialManager::NextTutorialStage() {
    if (!IsTutorialForCurrentMiniGame()) {
        return false;
    }
    // The check above has also shown that the player record exists, so the pointer needs no test
    // here.
    ++DataManager::PlayerData()->TutorialStage;
    return true;
}

void TutorialManager::StartTutorialStage(const Vector3& positionOfAnimationElement) {
    (void)positionOfAnimationElement;
}

}  // namespace Assets::Scripts::Utils
