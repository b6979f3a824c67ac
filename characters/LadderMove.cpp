/*
 * Moves a character over a grid of ladder columns and rows, from the climb to the cap or the fall.
 * SetMove takes a request and either starts a side step, which Update then carries out over
 * several frames, or climbs at once within the call. _characterPos is the logical cell and the
 * transform the body; a side step changes the cell first and the body follows, while a climb moves
 * the body first and the row follows. Update also picks the animation and starts the finish at the
 * top row. A punch calls Die on the rival, which reports the outcome and removes the component.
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
#include "game/RaceReward.h"
#include "game/RacePause.h"
#include "level/CylinderScaler.h"
#include "level/Ladder.h"
#include "level/LaddersOnSpine.h"
#include "level/LevelGenerator.h"
#include "messages/CameraMessages.h"
#include "messages/FlowMessages.h"
#include "messages/GameDataMessages.h"
#include "outcome/ResourceManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Saturating.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "services/VibrationUtils.h"
#include "utils/CommonUtils.h"
#include "utils/StringTable.h"

using namespace Assets::Scripts::Interfaces;

using Assets::Scripts::Manager::ResourceManager;
using Assets::Scripts::Utils::TarvWrapper;
using Assets::Scripts::Utils::VibrationUtils;
using Cell = LevelGenerator::LadderArrayElement::LadderCellEnum;

namespace {

// Half a unit of height either way still counts as the same rung for a punch.
constexpr float PunchHeightWindow = 0.7f;
constexpr float HorizontalArrival = 0.01f;
// Sideways input must exceed this to count as a side step: x of 0.3 still climbs, 0.31 steps.
constexpr float SideStepThreshold = 0.3f;

// Every live movement component, so that a punch and a long frame's climb see the rivals of a
// column without waiting for the physics contacts. Never destroyed: a scene that outlives main
// (a static in a test or benchmark program) still removes its characters at exit.
std::vector<Ref<LadderMove>>& Characters() {
    static auto* characters = new std::vector<Ref<LadderMove>>();
    return *characters;
}

}  // namespace

void LadderMove::Awake() {
    Characters().emplace_back(this);
}

void LadderMove::OnDestroy() {
    // Entries whose component is already gone are cleared out along with this one.
    std::erase_if(Characters(), [this](const Ref<LadderMove>& entry) { return !entry || entry == this; });
}

// Visits living rivals with the same column index on the same generator, so characters of two
// levels never meet. The column is the one in _characterPos at the time of the call: StepSideways
// has already changed it, so its punch looks into the column being entered.
template <class Visit>
void LadderMove::ForEachRivalInColumn(Visit visit) const {
    for (const Ref<LadderMove>& entry : Characters()) {
        const LadderMove* rival = entry.Get();
        if (rival && rival != this && rival->_isAlive && rival->_characterPos.x == _characterPos.x &&
            rival->LevelGenerator == LevelGenerator) {
            visit(*rival);
        }
    }
}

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
    const DataConfigAsset& config = DataManager::BaseDataOrDefaults();
    // A positive override wins over the config; otherwise IsPlayer picks which config speed
    // applies, so IsPlayer has to be set before Start.
    _vertiacalMoveSpeed = VerticalMoveSpeedOverride > 0 ? VerticalMoveSpeedOverride
                          : IsPlayer                    ? config.CharacterVerticalMoveSpeed
                                                        : config.BotVerticalMoveSpeed;
    if (CharacterAnimationsController* controller = AnimationsController.Get()) {
        if (Animator* animator = controller->animator.Get()) {
            // The clip speed follows the climb speed: 2 units per second plays with a parameter of
            // 1.5.
            animator->SetFloat(CharacterAnimationsController::SpeedParameter, _vertiacalMoveSpeed * 0.75f);
        }
    }
    if (NameLabel* label = CharacterNameText.Get()) {
        label->Text = IsPlayer ? StringTable::Get("You") : GetObject().Name;
    }
    // The radius feeds the distance test in IsBlockedByRival.
    if (const auto* body = GetComponent<SphereCollider>()) {
        _bodyRadius = body->Radius;
    }
    // The search includes inactive children, so a crown that is already hidden is found too.
    _crown = GetObject().GetComponentInChildren<CrownScript>(true);
    if (CrownScript* crown = _crown.Get()) {
        crown->GetObject().SetActive(false);
    }
}

void LadderMove::DropDeadEnemies() {
    // Runs before the contacts are used, so that a rival who has fallen or been destroyed no
    // longer holds anyone on the ladder.
    std::erase_if(_colidedEnemyList,
                  [](const Ref<LadderMove>& enemy) { return !enemy || !enemy->IsAlive(); });
}

bool LadderMove::IsCanStandOnCell(const Vector2Int& characterPos) const {
    const ::LevelGenerator* generator = LevelGenerator.Get();
    // The top row is refused as well: with a height of 10, row 8 can be entered from the side and
    // row 9 cannot. The top row is thus reached by climbing, where Update takes over for the cap.
    if (!generator || characterPos.y + 1 >= generator->Height()) {
        return false;
    }
    return generator->GetElement(characterPos).Cell == Cell::Ladder;
}

// True when the cell holds a ladder to climb on, not when it is empty. Unlike IsCanStandOnCell it
// lets the top row through, since a climb has to be able to reach it.
bool LadderMove::IsLadderFree(const Vector2Int& pos) const {
    const ::LevelGenerator* generator = LevelGenerator.Get();
    if (!generator || pos.y < 0 || pos.y == generator->Height()) {
        return false;
    }
    return generator->GetElement(pos).Cell == Cell::Ladder;
}

bool LadderMove::SetMove(const Vector2& moveDirection) {
    // Raised ahead of the checks, so listeners hear of requests that are then refused.
    OnMoveRequest.Raise(moveDirection);
    if (!IsCanMove || !_isAlive || RacePause::IsPaused()) {
        return false;
    }
    DropDeadEnemies();
    // A side step in progress takes no new direction; a request merely tries another punch and
    // counts as accepted. _lastMoveDirection keeps the direction of the step, so a rival hit now
    // falls that way.
    if (_isHorizontalMove) {
        TryPunchEnemy();
        return true;
    }
    ::LevelGenerator* generator = LevelGenerator.Get();
    if (!generator) {
        return false;
    }
    _lastMoveDirection = moveDirection;
    if (std::fabs(moveDirection.x) > SideStepThreshold) {
        return StepSideways(*generator, moveDirection);
    }
    return MoveVertically(*generator, moveDirection);
}

bool LadderMove::StepSideways(::LevelGenerator& generator, const Vector2& moveDirection) {
    const int columns = static_cast<int>(generator.LadderParentList.size());
    const int previousX = _characterPos.x;
    int nextX = moveDirection.x > 0 ? previousX + 1 : previousX - 1;
    // The columns form a ring: with 12 of them, a step right from 11 leads to 0 and a step left
    // from 0 leads to 11.
    if (nextX >= columns) {
        nextX = 0;
    } else if (nextX < 0) {
        nextX = columns - 1;
    }
    _characterPos.x = nextX;
    // The range is tested again because an empty column list leaves the wrapped index at 0 or -1,
    // which must not be used to read the list.
    Ladder* column = nextX >= 0 && nextX < columns ? generator.LadderParentList[nextX].Get() : nullptr;
    if (!column || !IsCanStandOnCell(_characterPos)) {
        // The column was changed in advance for the cell test, so a refused step has to put it
        // back.
        _characterPos.x = previousX;
        SetAnimation(AnimationType::idleLadder);
        return false;
    }
    _isHorizontalMove = true;
    SetAnimation(moveDirection.x > SideStepThreshold ? AnimationType::climbRight : AnimationType::climbLeft);
    // Comes after the column change, so the rival looked for is the one in the way of the step.
    // The step goes on whatever the punch does.
    TryPunchEnemy();
    Transform& transform = GetTransform();
    const Transform& columnTransform = column->GetTransform();
    Vector3 target = columnTransform.Position();
    // Keeping the body's own height makes the step level, even between two rows.
    target.y = transform.Position().y;
    _nextHorizontalPos = target;
    // The turn happens at once, while the move to the column is left to Update.
    transform.SetForward(-columnTransform.Forward());
    return true;
}

bool LadderMove::MoveVertically(::LevelGenerator& generator, const Vector2& moveDirection) {
    Transform& transform = GetTransform();
    const Vector3 start = transform.Position();
    const float ladderHeight = DataManager::BaseDataOrDefaults().LadderHeight;
    // The frame's travel, never past the requested target.
    const float reach = std::min(std::fabs(moveDirection.y), _vertiacalMoveSpeed * Time::DeltaTime());
    const float travel = moveDirection.y < 0 ? -reach : reach;
    // A long frame is walked in pieces of at most half a rung, so no piece crosses more than one
    // row boundary: every gap and every rival on the way is met as it would be at a short frame.
    const float piece = ladderHeight * 0.5f;
    // With rungs of 0.5 a piece is 0.25, so a reach of 0.6 is walked in 3 pieces of 0.2. A rung
    // height of 0 or less gives one piece and avoids the division.
    const int pieces =
        piece > 0 && reach > piece ? static_cast<int>(std::ceil(static_cast<double>(reach) / piece)) : 1;
    bool accepted = true;
    for (int i = 1; i <= pieces; ++i) {
        // The place to fall back to for this piece: when SettleVerticalStep refuses it, the body
        // returns here and keeps the pieces already walked.
        _lastPos = transform.Position();
        // Heights are worked out from the start rather than added up, and the last piece uses the
        // full travel, so rounding errors do not build up.
        const float y = i == pieces ? start.y + travel : start.y + travel * static_cast<float>(i) / pieces;
        transform.SetPosition({start.x, y, start.z});
        bool stop = false;
        accepted = SettleVerticalStep(generator, moveDirection.y, ladderHeight, stop);
        if (stop) {
            break;
        }
    }
    // The animation compares against where the frame's move began.
    _lastPos = start;
    return accepted;
}

// Judges the height the body has just been moved to and undoes the move if it cannot stay. The
// result and stop are separate: leaving the grid ends the walk but still counts as accepted, while
// a rival or a gap ends it with false.
bool LadderMove::SettleVerticalStep(::LevelGenerator& generator, float directionY, float ladderHeight,
                                    bool& stop) {
    Transform& transform = GetTransform();
    const float newY = transform.Position().y;
    // Halves round to even, as the height index always has.
    const double rounded = ladderHeight != 0 ? std::nearbyint(static_cast<double>(newY) / ladderHeight) : 0.0;
    stop = true;
    // newY is tested on its own because a small negative height rounds to row 0: with rungs of
    // 0.5, -0.1 gives -0.2 and then 0.
    if (rounded < 0 || rounded >= generator.Height() || newY < 0) {
        transform.SetPosition(_lastPos);
        return true;
    }
    // Must come before EnterRow, which may spend a ladder: a climb held by a rival should not pay
    // for a rung it does not reach.
    if (IsBlockedByRival(directionY, newY)) {
        transform.SetPosition(_lastPos);
        return false;
    }
    if (!EnterRow(generator, static_cast<int>(rounded), directionY)) {
        return false;
    }
    stop = false;
    return true;
}

// Looks first at the physics contacts, where being in the same column and ahead is enough, then at
// the other rivals of the column by distance. A direction of 0 is treated as down.
bool LadderMove::IsBlockedByRival(float directionY, float newY) {
    for (const Ref<LadderMove>& entry : _colidedEnemyList) {
        const LadderMove* enemy = entry.Get();
        if (!enemy || enemy->_characterPos.x != _characterPos.x) {
            continue;
        }
        const float enemyY = enemy->GetTransform().Position().y;
        // A rival behind does not hold: climbing at 1.4, one at 1.0 is ignored and one at 1.8
        // blocks.
        const bool blocks = directionY > 0 ? enemyY > newY : enemyY < newY;
        if (blocks) {
            PathBlocked = true;
            return true;
        }
        PathBlocked = false;
    }
    // The contacts are those of the last physics step: a rival the body reaches at its new height
    // holds it too, however far a long frame carried it.
    const Vector3 position = GetTransform().Position();
    bool blocked = false;
    ForEachRivalInColumn([&](const LadderMove& rival) {
        const Vector3 rivalPosition = rival.GetTransform().Position();
        const bool ahead = directionY > 0 ? rivalPosition.y > newY : rivalPosition.y < newY;
        // With radii of 0.3 each, a rival 0.5 ahead blocks and one 0.7 ahead does not.
        if (ahead && (rivalPosition - position).Magnitude() < _bodyRadius + rival._bodyRadius) {
            blocked = true;
        }
    });
    if (blocked) {
        PathBlocked = true;
    }
    return blocked;
}

// Settles the logical row for the body's new height. An existing ladder is simply entered; a gap
// is closed with a carried ladder when climbing, and otherwise the piece is undone.
bool LadderMove::EnterRow(::LevelGenerator& generator, int row, float directionY) {
    const Vector2Int cell(_characterPos.x, row);
    if (IsLadderFree(cell)) {
        _characterPos.y = row;
        return true;
    }
    CharacterInventory* inventory = Inventory.Get();
    // A column outside the grid is a gap nobody can close: the ladder is kept.
    const bool inGrid = _characterPos.x >= 0 && _characterPos.x < generator.Width();
    // Going down never spends a ladder, so a gap below stops the character even with a full
    // inventory.
    if (directionY > 0 && inGrid && inventory && inventory->LaddersCount() > 0) {
        generator.AddLadder(cell);
        inventory->SetLaddersCount(inventory->LaddersCount() - 1);
        // The body is already in the row: a side step straight after starts from it.
        _characterPos.y = row;
        return true;
    }
    GetTransform().SetPosition(_lastPos);
    SetAnimation(AnimationType::idleLadder);
    // Being stuck is reported just for a gap that a carried ladder would have closed, not for one
    // met on the way down or outside the grid.
    if (directionY > 0 && inGrid) {
        OnStuck.Raise();
    }
    return false;
}

void LadderMove::Update() {
    DropDeadEnemies();
    Transform& transform = GetTransform();
    const int height = LevelHeight();
    // Runs ahead of the check that sets _isMoveToTop, so the climb onto the cap begins one frame
    // after the top row is reached.
    if (_isMoveToTop) {
        Rungway();
    }
    // With a height of 10 this is row 9. The height test keeps a character without a generator
    // out, and _isMoveToTop lets the finish start once.
    if (height > 0 && _characterPos.y + 1 == height && !_isMoveToTop) {
        if (IsPlayer) {
            TARV::Emit(
                std::make_shared<SetCameraTargetController_Message>(CameraTargerEnum::FinalScene, false));
        }
        // Stops further requests in SetMove and also the animation choice below, which would
        // otherwise replace climbOnCap.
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
        CommonUtils::MoveAndRotateToTargetSlowly(
            transform, _nextHorizontalPos, DataManager::BaseDataOrDefaults().CharacterHorizontalMoveSpeed, 0,
            true);
        // The body is put exactly on the column when within 0.01, and clearing the flag lets
        // SetMove take directions again.
        if ((transform.Position() - _nextHorizontalPos).Magnitude() <= HorizontalArrival) {
            transform.SetPosition(_nextHorizontalPos);
            _isHorizontalMove = false;
            SetAnimation(AnimationType::idleLadder);
        } else {
            stepping = true;
        }
    }
    // A climb leaves _lastPos at the height where the frame's move began, so comparing it with the
    // current place tells up from down. Storing the current place afterwards makes a frame without
    // a move read as idle.
    if (!stepping && _isAlive && IsCanMove) {
        const Vector3 current = transform.Position();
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
        // The second direction is the character's left, given as minus its right. LoockAtPlayer
        // turns its object by the pair.
        TARV::Emit(
            std::make_shared<SetPlayerDirectionToLoock_Message>(transform.Forward(), -transform.Right()));
    }
}

// Lifts the body straight up to 0.05 above the cylinder's cap, over as many frames as it takes.
// Bots use the player's climb speed here as well. Without a cylinder there is no height to aim for
// and the character stays where it is.
void LadderMove::Rungway() {
    if (_isOnTop) {
        return;
    }
    const ::LevelGenerator* generator = LevelGenerator.Get();
    const CylinderScaler* cylinder = generator ? generator->Cylinder.Get() : nullptr;
    if (!cylinder) {
        return;
    }
    Transform& transform = GetTransform();
    const Vector3 current = transform.Position();
    const Vector3 target(current.x, cylinder->CapPosition().y + 0.05f, current.z);
    if (CommonUtils::MoveAndRotateToTargetSlowly(
            transform, target, DataManager::BaseDataOrDefaults().CharacterVerticalMoveSpeed, 0, true)) {
        _isOnTop = true;
    }
}

// Acts once, in the frame in which Rungway reports arrival, since Update calls it afterwards.
// OnClimbTop follows a second later, and _moveOnTopComplete keeps later frames from scheduling it
// again.
void LadderMove::MoveOnTop() {
    if (!_isOnTop || _moveOnTopComplete) {
        return;
    }
    _posOnTop = GetTransform().Position();
    CommonUtils::Delay(*this, 1.0f, [this] { OnClimbTop.Raise(GetTransform(), IsPlayer); });
    _moveOnTopComplete = true;
}

void LadderMove::OnTriggerEnter(Collider& other) {
    LadderMove* enemy = other.GetObject().GetComponent<LadderMove>();
    if (enemy && enemy->IsAlive()) {
        _colidedEnemyList.emplace_back(enemy);
    }
}

// Takes away one entry per exit, matching the one added per enter, so a rival entered twice stays
// in the list until the second exit.
void LadderMove::OnTriggerExit(Collider& other) {
    LadderMove* enemy = other.GetObject().GetComponent<LadderMove>();
    if (!enemy) {
        return;
    }
    auto found = std::find_if(_colidedEnemyList.begin(), _colidedEnemyList.end(),
                              [enemy](const Ref<LadderMove>& entry) { return entry == enemy; });
    if (found != _colidedEnemyList.end()) {
        _colidedEnemyList.erase(found);
    }
}

bool LadderMove::TryPunchEnemy() {
    // The rival of the column being stepped into nearest in height: the window reaches further
    // than the bodies touch, so the contacts alone would miss a rival a rung above.
    const float ownY = GetTransform().Position().y;
    LadderMove* nearest = nullptr;
    float nearestGap = 0;
    // Only the choice is made during the walk. Die destroys the rival's component, whose OnDestroy
    // erases from the list being walked, so it has to wait until the walk is over.
    ForEachRivalInColumn([&](const LadderMove& rival) {
        const float gap = std::fabs(rival.GetTransform().Position().y - ownY);
        if (!nearest || gap < nearestGap) {
            nearest = const_cast<LadderMove*>(&rival);
            nearestGap = gap;
        }
    });
    if (!nearest) {
        return false;
    }
    const float rivalY = nearest->GetTransform().Position().y;
    // At height 2.0 with rivals at 2.5 and 3.5, the nearer one is picked and its gap of 0.5 lies
    // within 0.7, so it falls. A nearest rival at 2.8 would be left alone.
    if (CommonUtils::InRange(ownY, rivalY - PunchHeightWindow, rivalY + PunchHeightWindow) && _isAlive &&
        nearest->IsAlive()) {
        // Set before Die so that the name is in place when OnDie is raised.
        nearest->_knockedOffBy = GetObject().Name;
        nearest->Die(_lastMoveDirection);
        if (IsPlayer) {
            VibrationUtils::Vibrate(true, VibrationUtils::VibrationType::Small);
        }
    }
    return false;
}

// Clears the flags first, so the character no longer counts as a rival and takes no more requests
// while the rest runs. A direction with x of 0 leaves the current animation playing.
void LadderMove::Die(const Vector2& direction) {
    _isAlive = false;
    IsCanMove = false;
    if (direction.x < 0) {
        SetAnimation(AnimationType::fallStairsLeft);
    } else if (direction.x > 0) {
        SetAnimation(AnimationType::fallStairsRight);
    }
    if (DieTimer* timer = GetComponent<DieTimer>()) {
        timer->Die();
    }
    if (IsPlayer) {
        PlayerDeathOutcome();
    }
    Scene& scene = GetScene();
    // A bot's controller leaves with the fall, not when the body is removed.
    OnDie.Raise();
    // Without its collider the falling body makes no new contacts.
    if (Collider* body = GetComponent<Collider>()) {
        scene.Destroy(*body);
    }
    // Removes the movement component alone; the scene object stays for the fall until DieTimer
    // destroys it.
    scene.Destroy(*this);
}

void LadderMove::PlayerDeathOutcome() {
    VibrationUtils::Vibrate(true, VibrationUtils::VibrationType::Normal);
    TARV::Emit(std::make_shared<LevelResult_Message>(true));
    TarvWrapper::SetText(TARV::Entity::UIFinalLabelText, StringTable::Get("YouCanBetter"));
    TarvWrapper::SetActive(TARV::Entity::UIEntityEndScreenGoldPlace, false);
    TarvWrapper::SetActive(TARV::Entity::UIEntityEndScreenIronPlace, false);
    TarvWrapper::SetActive(TARV::Entity::UIEntityEndScreenDiedPlace, true);
    TarvWrapper::SetActive(TARV::Entity::UIClimbPlaceText, false);
    TarvWrapper::SetActive(TARV::Entity::EndScreenDelay, true);

    const DataConfigAsset& config = DataManager::BaseDataOrDefaults();
    PlayerSaveDataObject* record = DataManager::PlayerData();
    // Without a record the old values count as 0; the end screen is still filled, but rating and
    // points are not saved.
    const int currentRating = record ? record->CurrentRating : 0;
    const int currentPoints = record ? record->CurrentPoints : 0;
    // A save near the limit stays at it rather than wrapping to a negative score.
    const int newPoints =
        SaturatingAdd(currentPoints, SaturatingMul(config.BasePointsCount, _characterPos.y + 1));
    // A zero divisor in the asset would crash the fall; it reads as no rating per point instead.
    const int ratingDrop = config.OneRatingPerPoints != 0 ? newPoints / config.OneRatingPerPoints : 0;
    // The rating is worked out anew from the total points, not from the current rating. Falling in
    // row 4 with 100 points and a base of 10 gives 100 + 10 x 5 = 150 points; at 50 points per
    // rating step that is a drop of 3, so a start of 1000 becomes 997.
    const int newRating = config.StartPlayerRating - ratingDrop;
    TARV::Emit(std::make_shared<PrepareRatingWindow_Message>(currentRating, newRating, currentPoints,
                                                             newPoints, true));

    const int coins = CoinsForFall(config, _characterPos.y, LevelHeight());
    TarvWrapper::SetText(TARV::Entity::UICoinsEarnedText, std::to_string(coins));
    ResourceManager::AddResourceByType(ResourceManager::ResourceType::Coins, coins, false);
    // The record is changed after the rating message has been built from the old values, and both
    // fields are set before the single save.
    if (record) {
        record->CurrentRating = newRating;
        record->CurrentPoints = newPoints;
        DataManager::SavePlayerData();
    }
    // Forced, so the camera jumps to the matching vantage point at once, unlike the unforced
    // switch to FinalScene at the top.
    TARV::Emit(std::make_shared<SetCameraTargetController_Message>(CameraTargerEnum::FailScreen, true));
}
