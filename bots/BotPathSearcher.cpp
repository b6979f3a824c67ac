#include "bots/BotPathSearcher.h"

#include <memory>

#include "bots/LadderGridWatch.h"
#include "characters/LadderMove.h"
#include "game/DataManager.h"
#include "game/GameUtils.h"
#include "level/LevelGenerator.h"
#include "platform/scene/SceneObject.h"

namespace {

// One grid copy per level, shared by all its bots, so its run table stays in cache across a frame
// of searches. Keyed by generator; a reused address is caught by the watch's own column check. A
// few entries cover levels built side by side (tests, benchmarks); the oldest goes first.
const LadderGridCells& SharedCells(const LevelGenerator* generator) {
    struct Entry {
        const LevelGenerator* Generator = nullptr;
        std::unique_ptr<LadderGridWatch> Watch;
    };
    static Entry entries[4];
    static int oldest = 0;
    for (Entry& entry : entries) {
        if (entry.Watch && entry.Generator == generator) {
            return entry.Watch->Sync(generator);
        }
    }
    Entry& entry = entries[oldest];
    oldest = (oldest + 1) % 4;
    entry.Generator = generator;
    entry.Watch = std::make_unique<LadderGridWatch>();
    return entry.Watch->Sync(generator);
}

}  // namespace

void BotPathSearcher::Start() {
    const PlayerSaveDataObject* record = DataManager::PlayerData();
    _maxtIterations = (record ? record->LadderCount : 0) * GameUtils::LadderCountInRow();
    _capFilled = true;
}

std::vector<Vector2Int> BotPathSearcher::GetPath(const Vector2Int& targetPosition, bool moveOnEmpty) {
    (void)moveOnEmpty;
    if (!_capFilled) {
        Start();
    }
    if (!_ladderMove) {
        _ladderMove = GetComponent<LadderMove>();
    }
    const LadderMove* ladderMove = _ladderMove.Get();
    if (!ladderMove) {
        return {};
    }
    const LadderGridCells& cells = SharedCells(ladderMove->LevelGenerator.Get());
    return _flood.GetPath(cells, ladderMove->Position(), targetPosition, _maxtIterations);
}
