#pragma once

#include <vector>

#include "bots/BotRouteFlood.h"
#include "platform/core/Vector2Int.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class LadderMove;

// Shortest routes for one bot over the ladder cells of its level, from the bot's current cell
// (its LadderMove's Position) on the grid of its LadderMove's LevelGenerator. The grid's size is
// the level's own, fixed when the level was built. Ladders placed during the race count from the
// next search on. Never moves the character.
class BotPathSearcher : public Component {
public:
    // The route from targetPosition back to the bot's cell, both included (steps + 1 cells); at
    // each cell the predecessor one step nearer the bot is taken above, then below, then left, then
    // right. Empty when the target is outside the grid or cannot be reached, and when the bot
    // stands outside the grid or has no level. moveOnEmpty has no effect: every step needs a ladder.
    std::vector<Vector2Int> GetPath(const Vector2Int& targetPosition, bool moveOnEmpty = false);

    // The bot's movement; found on the same object when not set before the first search.
    void SetLadderMove(LadderMove* ladderMove) { _ladderMove = ladderMove; }

protected:
    // Fills the cap of the search levels.
    void Start() override;

private:
    Ref<LadderMove> _ladderMove;
    // The most levels a search expands: the number of grid cells (LadderCount columns times the
    // row count of the current difficulty), so it never cuts off a route. Filled before the first
    // frame, or by the first search when that comes earlier.
    int _maxtIterations = 0;
    bool _capFilled = false;
    BotRouteFlood _flood;
};
