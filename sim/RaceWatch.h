#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Vector2Int.h"
#include "platform/scene/Ref.h"
#include "sim/RaceRecord.h"

class LadderMove;
class RaceSession;

// Watches one race from the start tap to its end and fills its record. The race ends when the
// player's outcome has been paid and every bot has finished or fallen, or when the limit passes.
class RaceWatch {
public:
    RaceWatch(RaceSession& session, RaceRecord& record) : _session(session), _record(record) {}

    void Begin();
    // One frame of frameTime seconds has run. True when the race is over.
    bool Observe(float frameTime, float limitSeconds);
    void End();

private:
    struct BotWatch {
        Ref<LadderMove> Move;
        Vector2Int Cell;
        int LastRow = 0;
        float Idle = 0;
        BotRecord Record;
    };

    void WatchPlayer();
    void WatchBot(BotWatch& bot, float frameTime, float elapsed);
    bool PlayerDone(float elapsed);
    bool BotsDone() const;

    RaceSession& _session;
    RaceRecord& _record;
    std::vector<BotWatch> _bots;
    Ref<LadderMove> _player;
    float _start = 0;
    float _outcomeAt = -1;
    int _coinsBefore = 0;
    std::size_t _ratingsBefore = 0;
    int _lastRow = 0;
    float _lastHeight = 0;
};
