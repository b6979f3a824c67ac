#pragma once

#include <vector>

#include "bots/BotPatternType.h"
#include "platform/core/Notification.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector2Int.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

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

    // References found on the same object when not set.
    void Wire(BotPatterns* botPatterns, LadderMove* ladderMove);

    // The route being followed; its last element is the next cell to reach.
    const std::vector<Vector2Int>& MovePositions() const { return _movePositions; }
    BotPatternType CurrentPattern() const { return _currentPattern; }
    int StartSaveZone() const { return _startSaveZone; }

    // The steering step of one frame (what Update runs).
    void Steer();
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
};
