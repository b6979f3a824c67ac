#include "bots/BotPathSearcher.h"

#include "characters/LadderMove.h"
#include "level/LevelGenerator.h"
#include "platform/scene/SceneObject.h"

std::vector<Vector2Int> BotPathSearcher::GetPath(const Vector2Int& targetPosition, bool moveOnEmpty) {
    (void)moveOnEmpty;
    if (!_ladderMove) {
        _ladderMove = GetComponent<LadderMove>();
    }
    const LadderMove* ladderMove = _ladderMove.Get();
    if (!ladderMove) {
        return {};
    }
    const LadderGridCells& cells = _grid.Sync(ladderMove->LevelGenerator.Get());
    return _flood.GetPath(cells, ladderMove->Position(), targetPosition);
}
