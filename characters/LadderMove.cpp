/*
 * Moves a character over a grid of ladder columns. SetMove either begins a sideways step, which
 * Update finishes over later frames, or climbs at once and undoes the climb if the cell or a rival
 * forbids it. _characterPos holds the grid cell and changes column before the body arrives there.
 * Trigger contacts fill _colidedEnemyList, which decides who blocks a climb and who is knocked off
 * by a step. At the last row Update switches control off, Rungway lifts the character to the cap,
 * and MoveOnTop schedules OnClimbTop.
 */
#include "characters/LadderMove.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "bus/TARV.h"
#include "bus/TarvWrapper.h"
#include "characters/CharacterAnimationsController.h"
#include "characters/CharacterInventory.h"
#include "characters/CrownScript.h"
#include "characters/DieTimer.h"
#include "characters/NameLabel.h"
#include "game/DataManager.h"
#include "level/CylinderScaler.h"
#include "level/Ladder.h"
#include "level/LaddersOnSpine.h"
#include "level/LevelGenerator.h"
#include "messages/CameraMessages.h"
#include "messages/FlowMessages.h"
#include "messages/GameDataMessages.h"
#include "outcome/ResourceManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "services/VibrationUtils.h"
#include "utils/CommonUtils.h"

using Assets::Scripts::Manager::ResourceManager;
using Assets::Scripts::Utils::TarvWrapper;
using Assets::Scripts::Utils::VibrationUtils;
using Cell = LevelGenerator::LadderArrayElement::LadderCellEnum;

namespace {

// The configuration asset, or a new one's values while none is registered.
const DataConfigAsset& Config() {
    // Built once and kept, so the returned reference stays valid after the call.
    static const DataConfigAsset defaults;
    const DataConfigAsset* config = DataManager::BaseDataSO();
    return config ? *config : defaults;
}

// Half a unit of height either way still counts as the same rung for a punch.
constexpr float PunchHeightWindow = 0.7f;
// Distance from the target column at which a sideways step counts as finished.
constexpr float HorizontalArrival = 0.01f;
// A sideways part of 0.3 or less is ignored and the input is treated as a climb.
constexpr float SideStepThreshold = 0.3f;

}  // namespace

void LadderMove::Setup(const Vector2Int& position, ::LevelGenerator* generator,
                       SceneObject* laddersSpineParent) {
    _characterPos = position;
    LevelGenerator = generator;
    if (auto* spine = GetComponent<LaddersOnSpine>()) {
        spine->LaddersParent = laddersSpineParent;
    }
}

void LadderMove::SetCrown(CrownScript* crown) {
    _crown = crown;
}

int LadderMove::LevelHeight() const {
    const ::LevelGenerator* generator = LevelGenerator.Get();
    return generator ? generator->Height() : 0;
}

void LadderMove::SetAnimation(AnimationType type) {
    if (CharacterAnimationsController* controller = AnimationsController.Get()) {
        controller->SetAnimation(type);
    }
}

void LadderMove::Start() {
    const DataConfigAsset& config = Config();
    _vertiacalMoveSpeed = IsPlayer ? config.CharacterVerticalMoveSpeed : config.BotVerticalMoveSpeed;
    if (CharacterAnimationsController* controller = AnimationsController.Get()) {
        if (Animator* animator = controller->animator.Get()) {
            // The animation speed follows the climbing speed: 4 units per second gives 3.
            animator->SetFloat(CharacterAnimationsController::SpeedParameter, _vertiacalMoveSpeed * 0.75f);
        }
    }
    if (NameLabel* label = CharacterNameText.Get()) {
        label->Text = IsPlayer ? std::string("You") : GetObject().Name;
    }
    // Replaces a crown given through SetCrown before Start.
    _crown = GetObject().GetComponentInChildren<CrownScript>(true);
    if (CrownScript* crown = _crown.Get()) {
        crown->GetObject().SetActive(false);
    }
}

void LadderMove::DropDeadEnemies() {
    // Die destroys the victim's collider, so the list is cleaned here and does not depend on an
    // exit event.
    std::erase_if(_colidedEnemyList,
                  [](const Ref<LadderMove>& enemy) { return !enemy || !enemy->IsAlive(); });
}

bool LadderMove::IsCanStandOnCell(const Vector2Int& characterPos) const {
    const ::LevelGenerator* generator = LevelGenerator.Get();
    // The top row cannot be entered sideways, because reaching it starts the climb onto the cap.
    // With a height of 10, row 8 is the last one allowed.
    if (!generator || characterPos.y + 1 >= generator->Height()) {
        return false;
    }
    return generator->GetElement(characterPos).Cell == Cell::Ladder;
}

bool LadderMove::IsLadderFree(const Vector2Int& pos) const {
    const ::LevelGenerator* generator = LevelGenerator.Get();
    if (!generator || pos.y < 0 || pos.y == generator->Height()) {
        return false;
    }
    // True means the cell already holds a ladder, so climbing into it costs none.
    return generator->GetElement(pos).Cell == Cell::Ladder;
}

bool LadderMove::SetMove(const Vector2& moveDirection) {
    if (!IsCanMove || !_isAlive) {
        return false;
    }
    DropDeadEnemies();
    // During a sideways step new directions are ignored, but the punch is tried again, since a
    // rival may have come into contact since the step began. _lastMoveDirection keeps the step's
    // direction for the fall.
    if (_isHorizontalMove) {
        TryPunchEnemy();
        return true;
    }
    ::LevelGenerator* generator = LevelGenerator.Get();
    if (!generator) {
        return false;
    }
    _lastMoveDirection = moveDirection;
    Transform& transform = GetTransform();
    const DataConfigAsset& config = Config();

    if (std::fabs(moveDirection.x) > SideStepThreshold) {
        const int columns = static_cast<int>(generator->LadderParentList.size());
        const int previousX = _characterPos.x;
        int nextX = moveDirection.x > 0 ? previousX + 1 : previousX - 1;
        // The columns form a ring: with 8 of them, right from 7 leads to 0 and left from 0 leads
        // to 7.
        if (nextX >= columns) {
            nextX = 0;
        } else if (nextX < 0) {
            nextX = columns - 1;
        }
        _characterPos.x = nextX;
        // The range test also covers an empty column list, where the wrapped index 0 has no entry.
        Ladder* column = nextX >= 0 && nextX < columns ? generator->LadderParentList[nextX].Get() : nullptr;
        if (!column || !IsCanStandOnCell(_characterPos)) {
            // The column was changed before the test, so a refusal has to put it back.
            _characterPos.x = previousX;
            SetAnimation(AnimationType::idleLadder);
            return false;
        }
        _isHorizontalMove = true;
        SetAnimation(moveDirection.x > SideStepThreshold ? AnimationType::climbRight
                                                         : AnimationType::climbLeft);
        // Comes after the column change, because the punch looks for rivals in _characterPos.x,
        // now the column being entered.
        TryPunchEnemy();
        const Transform& columnTransform = column->GetTransform();
        Vector3 target = columnTransform.Position();
        // Only the column's x and z are wanted; the step keeps the character's own height.
        target.y = transform.Position().y;
        _nextHorizontalPos = target;
        transform.SetForward(-columnTransform.Forward());
        return true;
    }

    // Serves twice: as the place to return to when the climb is refused, and as the height Update
    // compares with to choose the climbing animation.
    _lastPos = transform.Position();
    const Vector3 target(_lastPos.x, _lastPos.y + moveDirection.y, _lastPos.z);
    CommonUtils::MoveAndRotateToTargetSlowly(transform, target, _vertiacalMoveSpeed, 0, true);
    const float newY = transform.Position().y;
    const int height = generator->Height();
    // Halves round to even, as the height index always has.
    const double rounded =
        config.LadderHeight != 0 ? std::nearbyint(static_cast<double>(newY) / config.LadderHeight) : 0.0;
    // With a LadderHeight of 0.5, height 1.3 gives 2.6 and rounds to row 3, while 1.25 gives 2.5
    // and rounds to 2. newY needs its own test, since -0.1 would round to row 0. Leaving the grid
    // undoes the climb but still returns true.
    if (rounded < 0 || rounded >= height || newY < 0) {
        transform.SetPosition(_lastPos);
        return true;
    }
    const int a = static_cast<int>(rounded);

    for (const Ref<LadderMove>& entry : _colidedEnemyList) {
        const LadderMove* enemy = entry.Get();
        if (!enemy || enemy->_characterPos.x != _characterPos.x) {
            continue;
        }
        const float enemyY = enemy->GetTransform().Position().y;
        // Only a rival ahead blocks. With the new height at 2.0 and a rival at 2.4, climbing up is
        // refused and climbing down is allowed.
        const bool blocks = moveDirection.y > 0 ? enemyY > newY : enemyY < newY;
        if (blocks) {
            PathBlocked = true;
            transform.SetPosition(_lastPos);
            return false;
        }
        PathBlocked = false;
    }

    const Vector2Int cell(_characterPos.x, a);
    if (IsLadderFree(cell)) {
        _characterPos.y = a;
        return true;
    }
    CharacterInventory* inventory = Inventory.Get();
    // A column outside the grid is a gap nobody can close: the ladder is kept.
    const bool inGrid = _characterPos.x >= 0 && _characterPos.x < generator->Width();
    // A gap can be closed only on the way up and with a ladder in hand. The height gained is kept,
    // but _characterPos.y stays as it is; it moves on in a later call that finds the cell filled.
    if (moveDirection.y > 0 && inGrid && inventory && inventory->LaddersCount() > 0) {
        generator->AddLadder(cell);
        inventory->SetLaddersCount(inventory->LaddersCount() - 1);
        return true;
    }
    // Going down into a gap, or up without a ladder, ends here with the climb undone.
    transform.SetPosition(_lastPos);
    SetAnimation(AnimationType::idleLadder);
    return false;
}

void LadderMove::Update() {
    DropDeadEnemies();
    Transform& transform = GetTransform();
    const int height = LevelHeight();
    // Runs before the top check, so the lift begins on the frame after the last row is reached.
    if (_isMoveToTop) {
        Rungway();
    }
    // With a height of 10 this fires at row 9. _isMoveToTop lets it happen only once.
    if (height > 0 && _characterPos.y + 1 == height && !_isMoveToTop) {
        if (IsPlayer) {
            TARV::Emit(
                std::make_shared<SetCameraTargetController_Message>(CameraTargerEnum::FinalScene, false));
        }
        // Makes SetMove refuse further input and also skips the animation choice below, which
        // would otherwise overwrite climbOnCap in the same frame.
        IsCanMove = false;
        _isMoveToTop = true;
        SetAnimation(AnimationType::climbOnCap);
        if (IsPlayer) {
            TarvWrapper::SetActive(TARV::Entity::RealtimeRatingController, false);
        }
    }
    MoveOnTop();

    bool stepping = false;
    if (_isHorizontalMove) {
        CommonUtils::MoveAndRotateToTargetSlowly(transform, _nextHorizontalPos,
                                                 Config().CharacterHorizontalMoveSpeed, 0, true);
        if ((transform.Position() - _nextHorizontalPos).Magnitude() <= HorizontalArrival) {
            // Snapping to the exact target keeps the leftover distance, up to 0.01, from adding up
            // over many steps.
            transform.SetPosition(_nextHorizontalPos);
            _isHorizontalMove = false;
            SetAnimation(AnimationType::idleLadder);
        } else {
            stepping = true;
        }
    }
    // Left out during a sideways step, whose animation SetMove has chosen, and after death or at
    // the top, where other states are playing.
    if (!stepping && _isAlive && IsCanMove) {
        const Vector3 current = transform.Position();
        // SetMove stored the position before climbing, so a climb shows up here as a height
        // difference. An undone climb leaves both equal and reads as idle.
        if (_lastPos == current) {
            SetAnimation(AnimationType::idleLadder);
        } else if (_lastPos.y < current.y) {
            SetAnimation(AnimationType::climbUp);
        } else {
            SetAnimation(AnimationType::climbDown);
        }
        _lastPos = current;
    }
    if (IsPlayer) {
        // Sent after the movement, so the directions are those of the current frame.
        TARV::Emit(
            std::make_shared<SetPlayerDirectionToLoock_Message>(transform.Forward(), -transform.Right()));
    }
}

void LadderMove::Rungway() {
    if (_isOnTop) {
        return;
    }
    const ::LevelGenerator* generator = LevelGenerator.Get();
    const CylinderScaler* cylinder = generator ? generator->Cylinder.Get() : nullptr;
    // Without a cylinder _isOnTop stays false and the lift is tried again next frame.
    if (!cylinder) {
        return;
    }
    Transform& transform = GetTransform();
    const Vector3 current = transform.Position();
    // Straight up to just above the cap; x and z stay as they are. Bots use the character speed
    // here too.
    const Vector3 target(current.x, cylinder->CapPosition().y + 0.05f, current.z);
    if (CommonUtils::MoveAndRotateToTargetSlowly(transform, target, Config().CharacterVerticalMoveSpeed, 0,
                                                 true)) {
        _isOnTop = true;
    }
}

void LadderMove::MoveOnTop() {
    if (!_isOnTop || _moveOnTopComplete) {
        return;
    }
    _posOnTop = GetTransform().Position();
    CommonUtils::Delay(*this, 1.0f, [this] { OnClimbTop.Raise(GetTransform(), IsPlayer); });
    // Set when the delay is started, not when it ends, so the frames in between do not schedule
    // the event again.
    _moveOnTopComplete = true;
}

void LadderMove::OnTriggerEnter(Collider& other) {
    LadderMove* enemy = other.GetObject().GetComponent<LadderMove>();
    if (enemy && enemy->IsAlive()) {
        _colidedEnemyList.emplace_back(enemy);
    }
}

void LadderMove::OnTriggerExit(Collider& other) {
    LadderMove* enemy = other.GetObject().GetComponent<LadderMove>();
    if (!enemy) {
        return;
    }
    auto found = std::find_if(_colidedEnemyList.begin(), _colidedEnemyList.end(),
                              [enemy](const Ref<LadderMove>& entry) { return entry == enemy; });
    if (found != _colidedEnemyList.end()) {
        // Removes one entry for each exit, just as each entry event adds one.
        _colidedEnemyList.erase(found);
    }
}

bool LadderMove::TryPunchEnemy() {
    // Takes the earliest contact still listed in this column; empty references are passed over.
    auto found = std::find_if(
        _colidedEnemyList.begin(), _colidedEnemyList.end(),
        [this](const Ref<LadderMove>& entry) { return entry && entry->_characterPos.x == _characterPos.x; });
    if (found == _colidedEnemyList.end()) {
        return false;
    }
    LadderMove* rival = found->Get();
    const float ownY = GetTransform().Position().y;
    const float rivalY = rival->GetTransform().Position().y;
    // Own height 3.0 hits a rival at 3.6, within the window of 0.7, but not one at 3.8.
    if (CommonUtils::InRange(ownY, rivalY - PunchHeightWindow, rivalY + PunchHeightWindow) && _isAlive &&
        rival->IsAlive()) {
        // The rival falls the way the attacker was stepping.
        rival->Die(_lastMoveDirection);
        if (IsPlayer) {
            VibrationUtils::Vibrate(true, VibrationUtils::VibrationType::Small);
        }
    }
    return false;
}

void LadderMove::Die(const Vector2& direction) {
    // Cleared first, so other characters drop this one from their contacts and no longer punch it.
    _isAlive = false;
    IsCanMove = false;
    // A direction with no sideways part leaves the current animation running.
    if (direction.x < 0) {
        SetAnimation(AnimationType::fallStairsLeft);
    } else if (direction.x > 0) {
        SetAnimation(AnimationType::fallStairsRight);
    }
    // The timer sits on the object and outlives this component, so the body stays visible for its
    // fall until the delay runs out.
    if (DieTimer* timer = GetComponent<DieTimer>()) {
        timer->Die();
    }
    if (IsPlayer) {
        PlayerDeathOutcome();
    }
    Scene& scene = GetScene();
    if (Collider* body = GetComponent<Collider>()) {
        // Without its collider the falling body makes no new contacts.
        scene.Destroy(*body);
    }
    // Comes last, after everything that still needs this component's state.
    scene.Destroy(*this);
}

void LadderMove::PlayerDeathOutcome() {
    VibrationUtils::Vibrate(true, VibrationUtils::VibrationType::Normal);
    TARV::Emit(std::make_shared<LevelResult_Message>(true));
    TarvWrapper::SetText(TARV::Entity::UIFinalLabelText, "You can better!");
    // Of the three result panels only the one for a fall is left on.
    TarvWrapper::SetActive(TARV::Entity::UIEntityEndScreenGoldPlace, false);
    TarvWrapper::SetActive(TARV::Entity::UIEntityEndScreenIronPlace, false);
    TarvWrapper::SetActive(TARV::Entity::UIEntityEndScreenDiedPlace, true);
    TarvWrapper::SetActive(TARV::Entity::UIClimbPlaceText, false);
    TarvWrapper::SetActive(TARV::Entity::EndScreenDelay, true);

    const DataConfigAsset& config = Config();
    // Without a record the old values count as 0 and nothing is saved, but the rating window and
    // the coins still follow.
    PlayerSaveDataObject* record = DataManager::PlayerData();
    const int currentRating = record ? record->CurrentRating : 0;
    const int currentPoints = record ? record->CurrentPoints : 0;
    // Each row reached is worth the base amount, counting from one: at a base of 10, a fall from
    // row 4 adds 50, so 120 points become 170.
    const int newPoints = currentPoints + config.BasePointsCount * (_characterPos.y + 1);
    // A zero divisor in the asset would crash the fall; it reads as no rating per point instead.
    const int ratingDrop = config.OneRatingPerPoints != 0 ? newPoints / config.OneRatingPerPoints : 0;
    // Worked out from the total points, not from the previous rating. With a start of 1000 and 50
    // points per rating, 170 points give 170 / 50 = 3 and a rating of 997.
    const int newRating = config.StartPlayerRating - ratingDrop;
    TARV::Emit(std::make_shared<PrepareRatingWindow_Message>(currentRating, newRating, currentPoints,
                                                             newPoints, true));

    TarvWrapper::SetText(TARV::Entity::UICoinsEarnedText, std::to_string(config.BaseCoinsCount));
    ResourceManager::AddResourceByType(ResourceManager::ResourceType::Coins, config.BaseCoinsCount, false);
    if (record) {
        // Old and new values have already gone out in the message above, so the record can be
        // overwritten now.
        record->CurrentRating = newRating;
        record->CurrentPoints = newPoints;
        DataManager::SavePlayerData();
    }
    TARV::Emit(std::make_shared<SetCameraTargetController_Message>(CameraTargerEnum::FailScreen, true));
}
