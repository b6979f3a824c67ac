#pragma once

#include <cstdint>
#include <vector>

#include "bots/BotPatternType.h"
#include "platform/core/Notification.h"
#include "platform/core/Random.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector2Int.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "utils/CommonUtils.h"

// What makes one bot unlike the others, drawn at spawn (BotSpawner::DrawTraits).
struct BotTraits {
    // Climbing speed in metres a second; 0: the configuration's BotVerticalMoveSpeed.
    float ClimbSpeed = 0;
    // Seconds before it acts after the release.
    float Reaction = 0;
    // Mistakes, as rates per second of racing: stops on the ladder (for a time drawn from
    // Hesitation) and sideways steps off its route.
    float HesitationsPerSecond = 0;
    CommonUtils::MinMaxFloat Hesitation{0.5f, 1.5f};
    float WrongTurnsPerSecond = 0;
    // Seeds the bot's own generator, which makes every draw of its mistakes.
    std::uint64_t Seed = 1;
};

class BotPatterns;
class LadderMove;
class Transform;

// Drives a bot while its character may move: every frame the patterns are asked in list order for
// a route and the first that gives one takes over; the character is then steered cell by cell
// along it through LadderMove::SetMove. A route being followed is not planned again until it is
// used up or the character reports the way blocked; patterns earlier in the list may still take
// over at any frame (none while a slow route is followed).
class BotController : public Component {
public:
    // The ordered pattern list; the spawner replaces it when its draw selects a table entry.
    std::vector<BotPatternType> BotPatternsTypes;
    // Declared for listeners of the bot; the controller never raises it.
    Notification<Transform&, bool> OnClimbTop;
    BotTraits Traits;

    // A bot blocked this long sidesteps or backs off, so two bots never hold each other up.
    static constexpr float YieldAfterSeconds = 1.0f;
    // A bot that has gained no row for this long climbs for the top, whatever its patterns say.
    static constexpr float StallAfterSeconds = 10.0f;

    // References found on the same object when not set.
    void Wire(BotPatterns* botPatterns, LadderMove* ladderMove);

    // The route being followed; its last element is the next cell to reach.
    const std::vector<Vector2Int>& MovePositions() const { return _movePositions; }
    BotPatternType CurrentPattern() const { return _currentPattern; }
    int StartSaveZone() const { return _startSaveZone; }

    // The steering step of one frame (what Update runs). Every random decision of its own is
    // scheduled in game time, never drawn per frame, so a race plays alike at any frame rate.
    void Steer();
    // Seconds left of a hesitation, and whether the route held is a yield or a forced climb.
    float HesitationLeft() const { return _hesitationLeft; }
    bool IsYielding() const { return _detourLeft > 0 && !_forcedClimb; }
    bool IsForcedClimb() const { return _forcedClimb; }
    // A new route from the first pattern that plans one, or empty (also when the route held stays).
    std::vector<Vector2Int> CheckPattern();
    // Unit direction from grid cell start to grid cell finish; across the seam between the last
    // column and column 0 it points the short way, (1, 0) or (−1, 0). columnCount is the level's.
    static Vector2 GetDirection(const Vector2Int& start, const Vector2Int& finish, int columnCount);

protected:
    void Awake() override;
    void Start() override;
    void Update() override { Steer(); }

private:
    // The mistakes, the reaction and the way out of a block or a stall; true when they steered
    // the bot this frame (or held it still).
    bool Overrule(LadderMove& move, float deltaTime);
    bool PlanDetour(LadderMove& move, bool climb);
    float NextGap(float perSecond);
    int ColumnCount() const;
    int RowCount() const;
    bool IsLadder(const Vector2Int& position) const;
    bool PlanAgressive(const Vector2Int& position, std::vector<Vector2Int>& route);
    bool PlanCollector(std::vector<Vector2Int>& route);
    bool PlanBuilder(const Vector2Int& position, std::vector<Vector2Int>& route);
    bool PlanSlow(const Vector2Int& position, std::vector<Vector2Int>& route);

    Ref<BotPatterns> _botPatterns;
    Ref<LadderMove> _ladderMove;
    std::vector<Vector2Int> _movePositions;
    BotPatternType _currentPattern = BotPatternType::agressive;
    int _startSaveZone = 0;

    RandomGenerator _random{1};
    bool _began = false;
    float _reactionLeft = 0;
    float _hesitationLeft = 0;
    float _untilHesitation = 0;
    float _untilWrongTurn = 0;
    float _stillFor = 0;
    Vector3 _lastWorld;
    // The detour (yield, wrong turn or forced climb) being followed: no pattern plans meanwhile.
    float _detourLeft = 0;
    bool _forcedClimb = false;
    int _bestRow = 0;
    float _sinceRowGain = 0;
};
