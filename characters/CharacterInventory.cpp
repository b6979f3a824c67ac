/*
 * Counts carried ladders and passes changes on. Pickups come in through TryAddLadder, which checks
 * the capacity, while resets go straight to SetLaddersCount; both end there, so the counter text
 * and OnLadderUpdate stay in step with the count.
 */
#include "characters/CharacterInventory.h"

#include <string>

#include "bus/TarvWrapper.h"
#include "characters/LadderMove.h"
#include "game/DataManager.h"
#include "messages/FlowMessages.h"
#include "platform/scene/SceneObject.h"
#include "services/VibrationUtils.h"

using namespace Assets::Scripts::Interfaces;

using Assets::Scripts::Utils::TarvWrapper;
using Assets::Scripts::Utils::VibrationUtils;

namespace {

// Read from the record at each call, so a raised limit counts at once. Without a record it is 0
// and TryAddLadder refuses.
int Capacity() {
    const PlayerSaveDataObject* record = DataManager::PlayerData();
    return record ? record->CurrentMaxLadders : 0;
}

}  // namespace

void CharacterInventory::Awake() {
    _ladderMove = GetComponent<LadderMove>();
    TARV::AddAllInterfaceListeners(*this);
}

void CharacterInventory::OnDestroy() {
    TARV::RemoveAllInterfaceListeners(*this);
}

bool CharacterInventory::IsPlayer() const {
    const LadderMove* move = _ladderMove.Get();
    return move && move->IsPlayer;
}

void CharacterInventory::SetLaddersCount(int value) {
    _laddersCount = value;
    // The count is stored first because UpdateCounter reads it back to build the text.
    UpdateCounter();
    OnLadderUpdate.Raise(value);
}

bool CharacterInventory::TryAddLadder() {
    // With a limit of 5, the fifth ladder is taken and the sixth refused.
    if (_laddersCount >= Capacity()) {
        return false;
    }
    SetLaddersCount(_laddersCount + 1);
    if (IsPlayer()) {
        VibrationUtils::Vibrate(true, VibrationUtils::VibrationType::Small);
    }
    return true;
}

void CharacterInventory::UpdateCounter() {
    if (!IsPlayer()) {
        return;
    }
    TarvWrapper::SetText(TARV::Entity::UITextLadderCounter,
                         std::to_string(_laddersCount) + "/" + std::to_string(Capacity()));
}

void CharacterInventory::I_LoadingComplete(const TARVPayload& data) {
    if (!PayloadAs<LoadingComplete_Message>(data)) {
        return;
    }
    SetLaddersCount(0);
}

void CharacterInventory::I_GlobalDestroy(const TARVPayload& data) {
    // The game manager sends the global destroy without a record; any other record is not ours.
    if (data && !PayloadAs<GlobalDestroy_Message>(data)) {
        return;
    }
    SetLaddersCount(0);
}
