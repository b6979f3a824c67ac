/*
 * Runs one climbing lesson, from a camera message to a row count. The switch to the GamePlay
 * camera calls Show, which notes the player's row; Update then compares his row with it and ends
 * the lesson once he is high enough. _shown ties the steps together: Update and Hide do nothing
 * while it is false.
 */
#include "content/TutorialClimbHint.h"

#include <memory>

#include "bus/TarvWrapper.h"
#include "characters/LadderMove.h"
#include "game/DataManager.h"
#include "messages/CameraMessages.h"
#include "messages/TutorialMessages.h"
#include "outcome/InGameRating.h"
#include "platform/scene/Scene.h"
#include "services/TutorialFingerHintManager.h"
#include "services/TutorialManager.h"

using namespace Assets::Scripts::Interfaces;
using Assets::Scripts::Utils::TarvWrapper;
using Assets::Scripts::Utils::TutorialManager;

bool TutorialClimbHint::IsWanted() {
    const PlayerSaveDataObject* record = DataManager::PlayerData();
    return record && TutorialManager::IsTutorialForCurrentMiniGame() && record->TutorialStage == 0;
}

void TutorialClimbHint::GetInterfaceListeners(TARVListenerTable& table) {
    table.Add<ISetCameraTargetController, IGlobalDestroy>(this);
}

void TutorialClimbHint::Awake() {
    TARV::AddAllInterfaceListeners(*this);
}

void TutorialClimbHint::OnDestroy() {
    TARV::RemoveAllInterfaceListeners(*this);
}

void TutorialClimbHint::I_SetCameraTargetController(const TARVPayload& data) {
    const auto* message = PayloadAs<SetCameraTargetController_Message>(data);
    if (!message) {
        return;
    }
    if (message->CameraTarget == CameraTargerEnum::GamePlay) {
        // Checking _shown keeps a repeated GamePlay message from moving _startRow up and
        // lengthening the lesson.
        if (!_shown && IsWanted()) {
            Show();
        }
    } else if (message->CameraTarget == CameraTargerEnum::FinalScene ||
               message->CameraTarget == CameraTargerEnum::FailScreen) {
        Hide();
    }
}

void TutorialClimbHint::I_GlobalDestroy(const TARVPayload& data) {
    (void)data;
    Hide();
}

void TutorialClimbHint::Update() {
    if (!_shown) {
        return;
    }
    const InGameRating* placing = Placing.Get();
    const LadderMove* player = placing ? placing->Player() : nullptr;
    // Counted from the row where the hint appeared: from row 3 with RowsToLearn at 2, it ends at
    // row 5.
    if (player && player->Position().y >= _startRow + RowsToLearn) {
        // Only this path advances the stage. When the race ends first, Hide runs alone and the
        // stage stays put, so the hint can come back in a later race.
        Hide();
        TutorialManager::NextTutorialStage();
    }
}

void TutorialClimbHint::Show() {
    const InGameRating* placing = Placing.Get();
    const LadderMove* player = placing ? placing->Player() : nullptr;
    // _shown stays false here, so the next GamePlay message tries again.
    if (!player) {
        return;
    }
    if (!GetScene().FindObjectOfType<Assets::Scripts::Manager::TutorialFingerHintManager>(true)) {
        TARV::Emit(TARV::Events::CreateTutorialManager);
    }
    _startRow = player->Position().y;
    _shown = true;
    TarvWrapper::HoldTutorialFinger(TARV::Entity::UIButtonControll, 0);
}

void TutorialClimbHint::Hide() {
    // Without this guard, each race end would send a switch-off message even when this component
    // had shown nothing.
    if (!_shown) {
        return;
    }
    _shown = false;
    TARV::Emit(std::make_shared<TutorialHintSetActive_Message>(false));
}
