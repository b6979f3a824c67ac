/*
 * Settles the end of a race, from the first character at the top to the saved reward. Loading
 * complete binds SetWinner to the characters' OnClimbTop, and each new arrival is appended to
 * _winners, so a record's index plus one is its place. Update then walks the first three to the
 * podium and, if the player has ladders to spend, steps the bonus climb until EndClimb pays it; a
 * player who doesn't climb is paid in SetWinner. _playerPlace must be set before PrepareEndRating,
 * and I_GlobalDestroy resets the shared state for the next level.
 */
#include "outcome/FinishController.h"

#include <cmath>
#include <memory>
#include <string>

#include "bots/BotSpawner.h"
#include "bus/LogSystem.h"
#include "bus/TARV.h"
#include "bus/TarvWrapper.h"
#include "characters/CharacterAnimationsController.h"
#include "characters/CharacterInventory.h"
#include "characters/LadderMove.h"
#include "game/DataManager.h"
#include "game/RaceReward.h"
#include "level/CylinderScaler.h"
#include "level/LevelGenerator.h"
#include "messages/CameraMessages.h"
#include "messages/FlowMessages.h"
#include "messages/GameDataMessages.h"
#include "outcome/ResourceManager.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/core/Random.h"
#include "platform/core/Saturating.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "services/VibrationUtils.h"
#include "utils/CommonUtils.h"
#include "utils/StringTable.h"

using namespace Assets::Scripts::Interfaces;

using Assets::Scripts::Manager::ResourceManager;
using Assets::Scripts::Utils::TarvWrapper;
using Assets::Scripts::Utils::VibrationUtils;

namespace {

// Accepts null, so callers can pass a Ref's Get() directly and a character without the component
// goes without the animation.
void Animate(CharacterAnimationsController* animations, AnimationType type) {
    if (animations) {
        animations->SetAnimation(type);
    }
}

// The multiplier the finish-time ladders earn. The designer data must hold enough entries; a
// short list is a content error, logged, and the last entry stands in rather than reading past it.
int MultiplierFor(int totalLadder) {
    const DataConfigAsset& config = DataManager::BaseDataOrDefaults();
    // A zero or negative step in the asset falls back to 1, which keeps the division below valid.
    const int perStep = config.LaddersPerOneMultipler > 0 ? config.LaddersPerOneMultipler : 1;
    // Rounds up, so a started step counts as a full one: with 5 ladders per step, 1 to 5 ladders
    // give index 1 and 11 give index 3. A climb begins with at least one ladder, so its lookup
    // begins at entry 1, not entry 0.
    const int index =
        static_cast<int>(std::ceil(static_cast<double>(totalLadder) / static_cast<double>(perStep)));
    const auto& values = config.MultiplerValues;
    if (values.empty()) {
        LogSystem::Log("FinishController: MultiplerValues is empty; the multiplier is 1",
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        return 1;
    }
    if (index < 0 || index >= static_cast<int>(values.size())) {
        LogSystem::Log("FinishController: MultiplerValues has " + std::to_string(values.size()) +
                           " entries, index " + std::to_string(index) + " needed; add entries to the asset",
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        return values.back();
    }
    return values[static_cast<std::size_t>(index)];
}

}  // namespace

// Pairs with the removal in OnDestroy; both hand over the whole controller rather than single
// handlers.
void FinishController::Awake() {
    TARV::AddAllInterfaceListeners(*this);
}

void FinishController::OnDestroy() {
    TARV::RemoveAllInterfaceListeners(*this);
}

void FinishController::SubscribeCharactersWin() {
    // The callback holds a Ref instead of a raw this, so a character that outlives the controller
    // finds null and does nothing.
    Ref<FinishController> self = this;
    auto call = [self](Transform& winner, bool isPlayer) {
        if (FinishController* finish = self.Get()) {
            finish->SetWinner(winner, isPlayer);
        }
    };
    if (BotSpawner* spawner = _botSpawner.Get()) {
        for (const Ref<LadderMove>& bot : spawner->bots) {
            if (LadderMove* character = bot.Get()) {
                character->OnClimbTop.Add(call);
            }
        }
    }
    if (LadderMove* player = Player.Get()) {
        player->OnClimbTop.Add(call);
    }
}

void FinishController::SetWinner(Transform& winner, bool isPlayer) {
    SceneObject& object = winner.GetObject();
    // A character holds one record only. Without this check a repeated OnClimbTop would take a
    // second place and could pay the player twice.
    for (const WinnerType& record : _winners) {
        if (record.WinnerTransform.Get() == &object) {
            return;
        }
    }
    const DataConfigAsset& config = DataManager::BaseDataOrDefaults();
    WinnerType record;
    record.WinnerTransform = &object;
    record.AnimatorController = object.GetComponent<CharacterAnimationsController>();
    record.Inventory = object.GetComponent<CharacterInventory>();
    const int carried = record.Inventory ? record.Inventory->LaddersCount() : 0;
    // Caps the ladders that count for the bonus: 12 carried with a maximum of 10 gives 10. A
    // negative maximum is read as 0, because std::clamp needs its upper bound to be no lower than
    // its lower one.
    record.TotalLadder = std::clamp(carried, 0, std::max(config.MaxLadderOnBonusLevel, 0));
    record.IsNeedClimbOnMultipler = false;
    _winners.push_back(record);
    // Counted after the push, so the first arrival gets place 1.
    const int place = static_cast<int>(_winners.size());
    WinnerType& added = _winners.back();

    if (place <= 3) {
        // The winner's position serves as a direction from the world origin. Height is dropped
        // before normalizing, otherwise it would shorten the horizontal distance to the podium
        // spot.
        Vector3 d = winner.Position();
        d.y = 0;
        d = d.Normalized();
        float r = config.MultiplerRadius + 0.5f;
        float h = 0;
        // Only ladders that can be spent climb: with none allowed on the column there is no climb.
        if (isPlayer && added.TotalLadder >= 1) {
            // The climber stands closer to the column than the others: with a MultiplerRadius of 2
            // he goes to 1.25 from the centre, while the rest stop at 2.5.
            r = config.MultiplerRadius * 0.5f + 0.25f;
            h = 0.05f;
            added.IsNeedClimbOnMultipler = true;
            // Kept as an index because later arrivals can make the vector reallocate. It stays
            // right since records are only appended until the whole list is cleared.
            _playerContainer = place - 1;
        }
        Vector3 cap;
        if (const ::LevelGenerator* generator = _levelGenerator.Get()) {
            if (const CylinderScaler* cylinder = generator->Cylinder.Get()) {
                cap = cylinder->CapPosition();
            }
        }
        added.MovePos = cap + d * r + Vector3(0, h + 0.05f, 0);
        Animate(added.AnimatorController.Get(), AnimationType::run);
        added.IsMoveOnTop = true;
    } else {
        // 17 stands for lose (its value is older than the numbered ones); 18 to 22 are Lose1 to Lose5.
        const int k = Random::Range(17, 23);
        Animate(added.AnimatorController.Get(),
                k == 17 ? AnimationType::lose : static_cast<AnimationType>(k));
    }

    if (!isPlayer) {
        return;
    }
    // Must come before PrepareEndRating, which pays nothing while the place is below 1.
    _playerPlace = place;
    const bool climbs = added.IsNeedClimbOnMultipler;
    if (place > 3) {
        TarvWrapper::SetText(TARV::Entity::UIFinalLabelText, StringTable::Get("ReallyGood"));
    } else {
        TarvWrapper::SetText(TARV::Entity::UIFinalLabelText, StringTable::Get("Incredible"));
        TARV::Emit(std::make_shared<LevelResult_Message>(false));
    }
    // With no climb ahead the reward is settled now at multiplier 1. A climbing player is paid by
    // EndClimb instead, so one of the two paths pays, not both.
    if (!climbs) {
        PrepareEndRating(1);
    }
    TarvWrapper::SetActive(TARV::Entity::UIClimbPlaceText, true);
    TarvWrapper::SetText(TARV::Entity::UIClimbPlaceText,
                         StringTable::Format("ClimbPlace", {std::to_string(place)}));
    TarvWrapper::SetText(TARV::Entity::UITextEndScreenPlace, std::to_string(place));
    TarvWrapper::SetActive(TARV::Entity::UIEntityEndScreenGoldPlace, place < 4);
    TarvWrapper::SetActive(TARV::Entity::UIEntityEndScreenIronPlace, place > 3);
    TarvWrapper::SetActive(TARV::Entity::UIEntityEndScreenDiedPlace, false);
    // Same split as the payment: for a climber, EndClimb activates this entity once the climb is
    // over.
    if (!climbs) {
        TarvWrapper::SetActive(TARV::Entity::EndScreenDelay, true);
    }
    if (VirtualCamera* camera = _finishCamera.Get()) {
        camera->Priority = 15;
        Transform& view = camera->GetTransform();
        const Vector3 angles = view.EulerAngles();
        // Only the yaw follows the winner; the camera keeps its own pitch and roll.
        view.SetEulerAngles(Vector3(angles.x, winner.EulerAngles().y, angles.z));
    }
}

// Pays coins and updates rating, points and level in the save record. Each call pays again and
// advances the level again, so it must run once per finish. Without a save record or a place it
// does nothing.
void FinishController::PrepareEndRating(int moneyMultipler) {
    const DataConfigAsset& config = DataManager::BaseDataOrDefaults();
    PlayerSaveDataObject* record = DataManager::PlayerData();
    if (!record || _playerPlace < 1) {
        return;
    }
    // The old values are copied first because the record is overwritten before the rating window
    // message, which needs both ends of the count-up.
    const int oldRating = record->CurrentRating;
    const int oldPoints = record->CurrentPoints;
    const int coins = CoinsForPlace(config, _playerPlace, record->BotsCount, moneyMultipler);
    const LadderMove* player = Player.Get();
    // A missing player counts as row 0 and still earns one row of points. With BasePointsCount 10,
    // row 4 gives 50 before the points for the place are added.
    const int row = player ? player->Position().y : 0;
    // A save near the limit stays at it rather than wrapping to a negative score.
    const int points = SaturatingAdd(SaturatingAdd(oldPoints, SaturatingMul(config.BasePointsCount, row + 1)),
                                     PointsForPlace(config, _playerPlace));
    // A zero divisor in the asset reads as no rating per point instead of ending the game.
    const int rating =
        config.StartPlayerRating - (config.OneRatingPerPoints != 0 ? points / config.OneRatingPerPoints : 0);
    TarvWrapper::SetText(TARV::Entity::UICoinsEarnedText, std::to_string(coins));
    ResourceManager::AddResourceByType(ResourceManager::ResourceType::Coins, coins, false);
    // The rating is derived from the total points, not adjusted from the old rating, and it falls
    // as points grow: a start of 1000 with 50 points per rating step and 120 points gives 998.
    record->CurrentRating = rating;
    record->CurrentPoints = points;
    // The top was reached: the next level is the player's from this save on, whether or not the
    // end screen is ever left through its button.
    record->CurrentLevel = SaturatingAdd(record->CurrentLevel, 1);
    // The points travel in the message's subscriber parameters.
    TARV::Emit(std::make_shared<PrepareRatingWindow_Message>(oldRating, rating, oldPoints, points, true));
    // Saved after all three fields are set, so rating, points and level are written together.
    DataManager::SavePlayerData();
}

// Adds a ladder under the finish, turned like the climber, so I_GlobalDestroy removes it with the
// other children. An empty template name leaves the column without visible ladders, while the
// climb itself goes on.
void FinishController::PlaceLadderCopy(const Vector3& position, const Transform& like) {
    const std::string& name = DataManager::BaseDataOrDefaults().LadderTemplate;
    if (name.empty()) {
        return;
    }
    if (SceneObject* copy = GetScene().Instantiate(name, &GetTransform())) {
        copy->GetTransform().SetPosition(position);
        copy->GetTransform().SetRotation(like.Rotation());
    }
}

// Moves each walking winner by one frame. Returns true only in the frame the player reaches the
// column and the climb begins; records after his then wait for the next frame.
bool FinishController::PodiumWalks() {
    const DataConfigAsset& config = DataManager::BaseDataOrDefaults();
    for (std::size_t i = 0; i < _winners.size(); ++i) {
        WinnerType& record = _winners[i];
        if (!record.IsMoveOnTop) {
            continue;
        }
        SceneObject* body = record.WinnerTransform.Get();
        // The character was destroyed on the way: its walk ends, but the record stays so that
        // places and _playerContainer don't shift.
        if (!body) {
            record.IsMoveOnTop = false;
            continue;
        }
        Transform& transform = body->GetTransform();
        if (!CommonUtils::MoveAndRotateToTargetSlowly(transform, record.MovePos,
                                                      config.CharacterVerticalMoveSpeed, 0.0f, true)) {
            continue;
        }
        record.IsMoveOnTop = false;
        if (!record.IsNeedClimbOnMultipler) {
            Animate(record.AnimatorController.Get(), AnimationType::winDance);
            continue;
        }
        Animate(record.AnimatorController.Get(), AnimationType::idleLadder);
        _isClimpPlayerOnTop = true;
        // The first ladder is spent here, not in MultiplierStep, and raises the target by a
        // quarter of a ladder only. With LadderHeight 2 that is 0.5, and each later ladder adds
        // the full 2.
        if (CharacterInventory* inventory = record.Inventory.Get()) {
            inventory->SetLaddersCount(inventory->LaddersCount() - 1);
        }
        record.BonusLadder += 1;
        record.MovePos.y += config.LadderHeight * 0.25f;
        PlaceLadderCopy(transform.Position() + transform.Forward() * 0.25f, transform);
        TARV::Emit(std::make_shared<SetCameraTargetController_Message>(
            CameraTargerEnum::FinalSceneMultiplayer, false));
        return true;
    }
    return false;
}

// Called every frame of the climb, but goes past the move only when the player has reached
// MovePos. It then either spends one more ladder and raises the target, or ends the climb.
void FinishController::MultiplierStep(WinnerType& record, Transform& player) {
    const DataConfigAsset& config = DataManager::BaseDataOrDefaults();
    Animate(record.AnimatorController.Get(), AnimationType::climbUp);
    if (!CommonUtils::MoveAndRotateToTargetSlowly(player, record.MovePos, config.CharacterVerticalMoveSpeed,
                                                  0.0f, true)) {
        return;
    }
    // Under the finish, so the global destroy takes the effects with the ladders.
    if (!config.MultiplayerVFX.empty()) {
        if (SceneObject* effect = GetScene().Instantiate(config.MultiplayerVFX, &GetTransform())) {
            effect->GetTransform().SetPosition(player.Position() + Vector3(0, 1, 0));
            effect->GetTransform().SetRotation(player.Rotation());
        }
    }
    VibrationUtils::Vibrate(true, VibrationUtils::VibrationType::Small);
    CharacterInventory* inventory = record.Inventory.Get();
    // BonusLadder already counts the ladder spent in PodiumWalks. Carrying 3 with a maximum of 10,
    // the player spends two more here and ends on the third arrival; with a maximum of 2 he spends
    // one more and keeps one.
    if (inventory && inventory->LaddersCount() >= 1 && record.BonusLadder < config.MaxLadderOnBonusLevel) {
        record.BonusLadder += 1;
        inventory->SetLaddersCount(inventory->LaddersCount() - 1);
        record.MovePos.y += config.LadderHeight;
        PlaceLadderCopy(
            player.Position() + player.Forward() * 0.25f + Vector3(0, config.LadderHeight * 0.75f, 0),
            player);
        TARV::Emit(std::make_shared<SetCameraTargetController_Message>(
            CameraTargerEnum::FinalSceneMultiplayer2, false));
        return;
    }
    EndClimb(record);
}

// Pays by TotalLadder, the capped count taken on arrival, since the inventory has been drained by
// now. Clearing the flag stops Update from stepping the climb and paying again.
void FinishController::EndClimb(const WinnerType& record) {
    _isClimpPlayerOnTop = false;
    Animate(record.AnimatorController.Get(), AnimationType::happyOnLadder);
    PrepareEndRating(MultiplierFor(record.TotalLadder));
    TarvWrapper::SetActive(TARV::Entity::EndScreenDelay, true);
}

void FinishController::TurnFinishCamera() {
    VirtualCamera* camera = _finishCamera.Get();
    const LadderMove* player = Player.Get();
    if (!camera || !player) {
        return;
    }
    Transform& view = camera->GetTransform();
    const Vector3 angles = view.LocalEulerAngles();
    // With reduced motion the view stays still over the finish instead of circling it.
    const GameSettingsDataObject* settings = DataManager::GameSettings();
    // Scaled by the frame time, so the speed doesn't depend on the frame rate: a frame of 0.02
    // turns the view by -0.1.
    const float turn = settings && settings->ReducedMotion ? 0.0f : Time::DeltaTime() * -5.0f;
    view.SetLocalEulerAngles(Vector3(angles.x, angles.y + turn, angles.z));
    // Uses the rotation set just above, so the order matters. The offset swings around the
    // vertical axis through the world origin at the player's height, which keeps the camera rising
    // with him even when the turn is 0.
    view.SetPosition(view.LocalRotation() * _cameraOffset +
                     Vector3(0, player->GetTransform().Position().y, 0));
}

void FinishController::Update() {
    // In the frame the climb begins, the climb step and the camera turn are both skipped; they
    // resume on the next one.
    if (PodiumWalks()) {
        return;
    }
    if (_isClimpPlayerOnTop) {
        // The index is -1 until the player earns a climb, so it is checked before use.
        WinnerType* record = _playerContainer >= 0 && _playerContainer < static_cast<int>(_winners.size())
                                 ? &_winners[static_cast<std::size_t>(_playerContainer)]
                                 : nullptr;
        SceneObject* body = record ? record->WinnerTransform.Get() : nullptr;
        if (record && body) {
            MultiplierStep(*record, body->GetTransform());
        } else {
            _isClimpPlayerOnTop = false;
        }
    }
    TurnFinishCamera();
}

void FinishController::I_LoadingComplete(const TARVPayload& data) {
    (void)data;
    // Reads the player and the spawner's bot list at this moment; a bot added to the list later
    // gets no callback.
    SubscribeCharactersWin();
}

void FinishController::I_GlobalDestroy(const TARVPayload& data) {
    (void)data;
    // A player who fell is already gone: nothing to unbind.
    if (LadderMove* player = Player.Get()) {
        // Drops every callback on the player's event, not just this controller's, so the next
        // loading complete doesn't stack a second one on a player that is kept.
        player->OnClimbTop.Clear();
    }
    _winners = {};
    // The next level starts with no place and no climb: a stale place would be paid and shown
    // again, and a stale climb would take over the next podium record.
    _playerPlace = 0;
    _playerContainer = -1;
    _isClimpPlayerOnTop = false;
    Transform& transform = GetTransform();
    // Runs from last to first, so the remaining indexes stay valid even if a destroyed child
    // leaves the list at once.
    for (int i = transform.ChildCount() - 1; i >= 0; --i) {
        GetScene().Destroy(transform.GetChild(i)->GetObject());
    }
    _restartRequested = false;
}

void FinishController::I_RestartGame_ButtonClicked(const TARVPayload& data) {
    (void)data;
    // Further clicks are ignored until I_GlobalDestroy clears the flag, so one level end requests
    // one restart.
    if (_restartRequested) {
        return;
    }
    _restartRequested = true;
    // Whether the player object still exists decides the outcome: a player who fell is gone, which
    // gives false, and one still present gives true and advances the level.
    TarvWrapper::ChangeUIState(TARV::Entity::UITitleScreen,
                               {std::make_shared<RestartGame_Message>(Player.Get() != nullptr)});
}
