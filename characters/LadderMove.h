#pragma once

#include <string>
#include <vector>

#include "characters/AnimationType.h"
#include "platform/core/Notification.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector2Int.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class LevelGenerator;
class CharacterInventory;
class CharacterAnimationsController;
class CrownScript;
class NameLabel;
class Transform;
class SceneObject;
class Collider;

// Movement of every character on the tower: one request at a time through SetMove (a step to the
// neighbouring column, or a climb up or down the current one), placing carried ladders in gaps on
// the way up, blocking by characters in the same column, knocking rivals off with a sideways step,
// the climb onto the cap and the fall. Everything inside a level reads the level's own height
// (LevelGenerator::Height), fixed when the level was built.
class LadderMove : public Component {
public:
    // The level's grid; set by Setup (bots) or by the player spawner.
    Ref<::LevelGenerator> LevelGenerator;
    Ref<CharacterInventory> Inventory;
    // Raised one second after the character stands on the cap, with its transform and IsPlayer.
    Notification<Transform&, bool> OnClimbTop;
    // Raised once when the character falls, before its movement and body are destroyed.
    Notification<> OnDie;
    // Raised when a climb up is refused at a gap because no ladder is carried.
    Notification<> OnStuck;
    // Raised with every request SetMove is given, before it is judged (replays record these).
    Notification<const Vector2&> OnMoveRequest;
    bool IsPlayer = false;
    // Requests are taken only while set; the race start sets it.
    bool IsCanMove = false;
    // The climbing speed when above 0 (a bot's own, set at spawn); else the configuration's.
    float VerticalMoveSpeedOverride = 0;
    Ref<CharacterAnimationsController> AnimationsController;
    // Set when a vertical move was refused because a character is in the way; the bot controller
    // reads and clears it.
    bool PathBlocked = false;
    Ref<NameLabel> CharacterNameText;

    bool IsAlive() const { return _isAlive; }
    bool IsHorizontalMove() const { return _isHorizontalMove; }
    // Reached the top row: from then on the character climbs onto the cap and has finished.
    bool ReachedTopRow() const { return _isMoveToTop; }
    // The name of the rival whose step knocked this character off; empty while nobody has.
    const std::string& KnockedOffBy() const { return _knockedOffBy; }
    Vector2Int Position() const { return _characterPos; }
    CrownScript* Crown() const { return _crown.Get(); }
    void SetCrown(CrownScript* crown);

    // Grid position and level; the carried-ladder copies go under laddersSpineParent. Does not
    // move the character.
    void Setup(const Vector2Int& position, ::LevelGenerator* generator, SceneObject* laddersSpineParent);
    // One movement request (x sideways, y up and down). True when accepted.
    // Refused while the race is paused.
    bool SetMove(const Vector2& moveDirection);
    // Not the top row, and the cell holds a ladder.
    bool IsCanStandOnCell(const Vector2Int& characterPos) const;
    // The climb onto the cap; runs every frame while it is under way.
    void Rungway();
    // Schedules the arrival notice once the character stands on the cap.
    void MoveOnTop();

    // Characters touching this one's body now, alive ones only after each frame.
    const std::vector<Ref<LadderMove>>& ColidedEnemies() const { return _colidedEnemyList; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    bool IsLadderFree(const Vector2Int& pos) const;
    bool StepSideways(::LevelGenerator& generator, const Vector2& moveDirection);
    bool MoveVertically(::LevelGenerator& generator, const Vector2& moveDirection);
    // One piece of a vertical move, the body already moved: the row is taken, or the piece is
    // undone (stop set). Returns what the request answers.
    bool SettleVerticalStep(::LevelGenerator& generator, float directionY, float ladderHeight, bool& stop);
    // Sets PathBlocked as the rivals in this column are passed; true on the first that blocks.
    bool IsBlockedByRival(float directionY, float newY);
    // Takes the row, or places a carried ladder in its gap on the way up, or stops the character.
    bool EnterRow(::LevelGenerator& generator, int row, float directionY);
    bool TryPunchEnemy();
    void Die(const Vector2& direction);
    void PlayerDeathOutcome();
    void DropDeadEnemies();
    void SetAnimation(AnimationType type);
    int LevelHeight() const;
    // The other live characters of this level standing in this character's column.
    template <class Visit>
    void ForEachRivalInColumn(Visit visit) const;

    bool _isAlive = true;
    bool _isHorizontalMove = false;
    Ref<CrownScript> _crown;
    Vector2Int _characterPos;
    Vector3 _nextHorizontalPos;
    Vector2 _lastMoveDirection;
    std::vector<Ref<LadderMove>> _colidedEnemyList;
    Vector3 _lastPos;
    bool _isMoveToTop = false;
    bool _isOnTop = false;
    Vector3 _posOnTop;
    bool _moveOnTopComplete = false;
    float _vertiacalMoveSpeed = 0;
    float _bodyRadius = 0;
    std::string _knockedOffBy;
};
