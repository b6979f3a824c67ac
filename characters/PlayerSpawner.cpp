/*
 * Builds the player's character from the configured template and wires it into the objects that
 * follow or control it, at stage 1 of a load or a restart. An unset target is skipped and the
 * others are still wired. The character becomes a child of this object, which is how the global
 * destroy finds it again.
 */
#include "characters/PlayerSpawner.h"

#include "bus/TARV.h"
#include "characters/LadderMove.h"
#include "characters/StartController.h"
#include "game/DataManager.h"
#include "level/LaddersOnSpine.h"
#include "messages/FlowMessages.h"
#include "outcome/FinishController.h"
#include "outcome/InGameRating.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/scene/Scene.h"

using namespace Assets::Scripts::Interfaces;

void PlayerSpawner::Awake() {
    TARV::AddAllInterfaceListeners(*this);
}

void PlayerSpawner::OnDestroy() {
    TARV::RemoveAllInterfaceListeners(*this);
}

// Expects the previous character to be gone: nothing old is removed here, so a second call with no
// global destroy in between would leave two children, with the wired targets pointing at the newer
// one.
void PlayerSpawner::SetupPlayer() {
    const DataConfigAsset* config = DataManager::BaseDataSO();
    if (!config) {
        return;
    }
    SceneObject* copy = GetScene().Instantiate(config->PlayerTemplate, &GetTransform());
    if (!copy) {
        return;
    }
    LadderMove* move = copy->GetComponent<LadderMove>();
    if (!move) {
        return;
    }
    if (StartController* start = _startController.Get()) {
        start->Player = move;
    }
    if (FinishController* finish = _finishController.Get()) {
        finish->Player = move;
    }
    if (InGameRating* placing = rating.Get()) {
        placing->SetPlayer(move);
    }
    if (VirtualCamera* camera = _playerCamera.Get()) {
        camera->Follow = copy;
        camera->LookAt = copy;
    }
    move->LevelGenerator = _levelGenerator;
    if (LaddersOnSpine* spine = copy->GetComponent<LaddersOnSpine>()) {
        spine->LaddersParent = _ladderParent;
    }
}

void PlayerSpawner::I_LoadingStage(const TARVPayload& data) {
    if (const auto* message = PayloadAs<LoadingStage_Message>(data); message && message->StageId == 1) {
        SetupPlayer();
    }
}

void PlayerSpawner::I_RestartStage(const TARVPayload& data) {
    if (const auto* message = PayloadAs<RestartStage_Message>(data); message && message->StageId == 1) {
        SetupPlayer();
    }
}

void PlayerSpawner::I_GlobalDestroy(const TARVPayload& data) {
    (void)data;
    // Only the first child is destroyed, so the player has to stay first under this object.
    if (Transform* first = GetTransform().GetChild(0)) {
        GetScene().Destroy(first->GetObject());
    }
}
