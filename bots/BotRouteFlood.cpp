#include "bots/BotRouteFlood.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace {

// One turn of the cylinder at most, as the grid's own coordinate fix does.
int WrapColumn(int x, int width) {
    if (x < 0) {
        return x + width;
    }
    if (x >= width) {
        return x - width;
    }
    return x;
}

}  // namespace

// Out of line: few runs hold more than one source, and the loops that call it stay lean.
[[gnu::noinline]] int BotRouteFlood::ChainEnvelope(const Source* chain, std::int32_t at, int row, int best) {
    for (; at >= 0; at = chain[at].Next) {
        best = std::min(best, chain[at].Steps + std::abs(row - chain[at].Row));
    }
    return best;
}

inline int BotRouteFlood::Envelope(int run, int row) const {
    // Most runs hold one source, kept in place; the rest are chained behind it.
    const Source& first = _firstSource[static_cast<std::size_t>(run)];
    const int best = first.Steps + std::abs(row - first.Row);
    return first.Next < 0 ? best : ChainEnvelope(_sources.data(), first.Next, row, best);
}

std::size_t BotRouteFlood::BucketCount(int span) const {
    // A settled source adds estimates at most two column heights beyond its own: a sideways step
    // may first climb the whole column, away from the aim.
    std::size_t buckets = 1;
    while (buckets <= static_cast<std::size_t>(span) + 2 * static_cast<std::size_t>(_height) + 2) {
        buckets *= 2;
    }
    return buckets;
}

void BotRouteFlood::Push(int run, int row, int steps) {
    if (static_cast<std::size_t>(_pendingCount) >= _pending.size()) {
        _pending.resize(_pending.size() * 2 + 16);
    }
    std::int32_t& bucket =
        _buckets[static_cast<std::size_t>((steps + std::abs(_aimRow - row)) & _bucketMask)];
    _pending[static_cast<std::size_t>(_pendingCount)] = {run, row, bucket};
    bucket = _pendingCount++;
    ++_waiting;
}

void BotRouteFlood::Flood(const LadderGridCells& grid, int startIndex, int maxSteps, int aimRow) {
    const LadderGridCells::RunTable& runs = grid.Runs();
    _grid = &grid;
    _runs = &runs;
    _version = grid.Version;
    _startIndex = startIndex;
    _maxSteps = maxSteps;
    _stride = grid.Stride;
    _height = grid.Height;
    _firstSource.assign(runs.RunLow.size(), Source{0, kUnreached, -1});
    _sources.clear();
    _pendingCount = 0;
    _waiting = 0;
    const std::size_t buckets = BucketCount(0);
    if (_buckets.size() < buckets) {
        _buckets.assign(buckets, -1);
        _spare.assign(buckets, -1);
    } else {
        std::fill(_buckets.begin(), _buckets.end(), -1);
    }
    _bucketMask = static_cast<int>(_buckets.size()) - 1;
    _aimRow = aimRow;

    const int stride = grid.Stride;
    const int width = grid.Width;
    const std::uint8_t* ladder = grid.Ladder.data();
    const std::int32_t* runFrom = runs.RunFrom.data();
    const int startX = startIndex / stride;
    const int startY = startIndex - startX * stride - 1;
    // No first step lands below this estimate.
    _level = std::max(0, std::abs(aimRow - startY) - 1);
    if (ladder[startIndex]) {
        Push(runFrom[startIndex], startY, 0);
    } else {
        // A gap start steps like a ladder cell but belongs to no run. Rows outside the grid are
        // gaps in the copy, so the cells above and below need no bound test.
        if (ladder[startIndex - 1]) {
            Push(runFrom[startIndex - 1], startY - 1, 1);
        }
        if (ladder[startIndex + 1]) {
            Push(runFrom[startIndex + 1], startY + 1, 1);
            for (const int side : {WrapColumn(startX - 1, width), WrapColumn(startX + 1, width)}) {
                const int index = side * stride + startY + 1;
                if (ladder[index]) {
                    Push(runFrom[index], startY, 1);
                }
            }
        }
    }
}

void BotRouteFlood::Aim(int row) {
    if (row == _aimRow) {
        return;
    }
    if (_waiting == 0) {
        _aimRow = row;
        return;
    }
    // A waiting source's estimate is its bucket's (the waiting ones span less than the bucket
    // count from _level on); less its rows to the old aim it is its distance.
    const auto estimateOf = [](int bucket, int level, int mask) { return level + ((bucket - level) & mask); };
    int lowest = INT_MAX;
    int highest = INT_MIN;
    for (std::size_t i = 0; i < _buckets.size(); ++i) {
        const int estimate = estimateOf(static_cast<int>(i), _level, _bucketMask);
        for (std::int32_t at = _buckets[i]; at >= 0; at = _pending[static_cast<std::size_t>(at)].Next) {
            const int rowAt = _pending[static_cast<std::size_t>(at)].Row;
            const int moved = estimate - std::abs(_aimRow - rowAt) + std::abs(row - rowAt);
            lowest = std::min(lowest, moved);
            highest = std::max(highest, moved);
        }
    }
    _spare.swap(_buckets);
    const std::size_t buckets = std::max(BucketCount(highest - lowest), _spare.size());
    if (_buckets.size() < buckets) {
        _buckets.assign(buckets, -1);
    } else {
        std::fill(_buckets.begin(), _buckets.end(), -1);
    }
    const int mask = static_cast<int>(_buckets.size()) - 1;
    for (std::size_t i = 0; i < _spare.size(); ++i) {
        const int estimate = estimateOf(static_cast<int>(i), _level, _bucketMask);
        for (std::int32_t at = _spare[i]; at >= 0;) {
            Pending& entry = _pending[static_cast<std::size_t>(at)];
            const std::int32_t next = entry.Next;
            const int moved = estimate - std::abs(_aimRow - entry.Row) + std::abs(row - entry.Row);
            std::int32_t& bucket = _buckets[static_cast<std::size_t>(moved & mask)];
            entry.Next = bucket;
            bucket = at;
            at = next;
        }
    }
    if (_spare.size() < _buckets.size()) {
        _spare.assign(_buckets.size(), -1);
    }
    _bucketMask = mask;
    _aimRow = row;
    _level = lowest;
}

void BotRouteFlood::Settle(int targetIndex) {
    if (targetIndex == _startIndex) {
        return;
    }
    const LadderGridCells::RunTable& runs = *_runs;
    const int targetX = targetIndex / _stride;
    const int targetRow = targetIndex - targetX * _stride - 1;
    Aim(targetRow);
    const bool ladderTarget = _grid->Ladder[static_cast<std::size_t>(targetIndex)] != 0;
    const int targetRun = ladderTarget ? runs.RunFrom[static_cast<std::size_t>(targetIndex)] : -1;
    const std::int32_t* edgeFirst = runs.EdgeFirst.data();
    const LadderGridCells::RunTable::Edge* edges = runs.Edges.data();
    std::int32_t* buckets = _buckets.data();
    const int mask = _bucketMask;
    const int maxSteps = _maxSteps;
    const int aim = _aimRow;
    Source* first = _firstSource.data();
    const Source* chain = _sources.data();
    Pending* pending = _pending.data();
    std::int32_t count = _pendingCount;
    std::int32_t capacity = static_cast<std::int32_t>(_pending.size());
    int waiting = _waiting;
    int level = _level;
    // Everything the loop touches lives in locals: stores into the lists cannot then force the
    // members to be read again.
    const auto envelope = [&](int run, int row) {
        const Source& head = first[run];
        const int best = head.Steps + std::abs(row - head.Row);
        return head.Next < 0 ? best : ChainEnvelope(chain, head.Next, row, best);
    };
    for (; waiting > 0; ++level) {
        // The target's own estimate is its distance: once every lower estimate is settled, so is
        // it, and so is every cell a shortest route to it could pass. A gap target is never
        // reached: the flood then runs out.
        if (ladderTarget && envelope(targetRun, targetRow) < level) {
            break;
        }
        // Every source in this bucket has exactly this estimate and a settled source only adds
        // higher ones, so the whole list is taken at once.
        std::int32_t at = buckets[level & mask];
        buckets[level & mask] = -1;
        while (at >= 0) {
            const Pending next = pending[at];
            at = next.Next;
            --waiting;
            // Beyond the cap a source is dropped: its run keeps no distance there.
            const int steps = level - std::abs(aim - next.Row);
            if (steps > maxSteps || envelope(next.Run, next.Row) <= steps) {
                continue;
            }
            Source& head = first[next.Run];
            if (head.Steps == kUnreached) {
                head.Row = next.Row;
                head.Steps = steps;
            } else {
                _sources.push_back({next.Row, steps, head.Next});
                head.Next = static_cast<std::int32_t>(_sources.size() - 1);
                chain = _sources.data();
            }
            const std::int32_t begin = edgeFirst[next.Run];
            const std::int32_t last = edgeFirst[next.Run + 1];
            if (count + (last - begin) > capacity) {
                _pending.resize(static_cast<std::size_t>(capacity) * 2 +
                                static_cast<std::size_t>(last - begin));
                pending = _pending.data();
                capacity = static_cast<std::int32_t>(_pending.size());
            }
            // Each sideways step enters at the row of its overlap nearest the source: every other
            // row of the overlap is farther by exactly the vertical steps between.
            for (std::int32_t e = begin; e < last; ++e) {
                const LadderGridCells::RunTable::Edge& edge = edges[e];
                const int row = std::clamp(next.Row, static_cast<int>(edge.Low), static_cast<int>(edge.High));
                const int offered = steps + std::abs(row - next.Row) + 1;
                // Written whether kept or not, so that the flow does not hang on a branch that
                // goes either way.
                const bool keep = envelope(edge.Run, row) > offered;
                std::int32_t& bucket = buckets[(offered + std::abs(aim - row)) & mask];
                const std::int32_t old = bucket;
                Pending& entry = pending[count];
                entry.Run = edge.Run;
                entry.Row = row;
                entry.Next = old;
                bucket = old ^ ((old ^ count) & -static_cast<std::int32_t>(keep));
                count += keep;
                waiting += keep;
            }
        }
    }
    _pendingCount = count;
    _waiting = waiting;
    _level = level;
}

inline int BotRouteFlood::Label(int index, int row) const {
    if (index == _startIndex) {
        return 0;
    }
    if (!_grid->Ladder[static_cast<std::size_t>(index)]) {
        return -1;
    }
    const int steps = Envelope(_runs->RunFrom[static_cast<std::size_t>(index)], row);
    // Unreached or farther down the run than the cap allows.
    return steps >= kUnreached || steps > _maxSteps ? -1 : steps;
}

int BotRouteFlood::Distance(const LadderGridCells& grid, const Vector2Int& start, const Vector2Int& target,
                            int maxSteps) {
    if (!grid.Contains(start.x, start.y) || !grid.Contains(target.x, target.y)) {
        return -1;
    }
    const int startIndex = grid.Index(start.x, start.y);
    if (_grid != &grid || _version != grid.Version || _startIndex != startIndex || _maxSteps != maxSteps) {
        Flood(grid, startIndex, maxSteps, target.y);
    }
    const int targetIndex = grid.Index(target.x, target.y);
    Settle(targetIndex);
    return Label(targetIndex, target.y);
}

std::vector<Vector2Int> BotRouteFlood::GetPath(const LadderGridCells& grid, const Vector2Int& start,
                                               const Vector2Int& target, int maxSteps) {
    std::vector<Vector2Int> route;
    const int steps = Distance(grid, start, target, maxSteps);
    if (steps < 0) {
        return route;
    }
    route.resize(static_cast<std::size_t>(steps) + 1);
    Vector2Int* out = route.data();
    *out++ = target;
    if (steps == 0) {
        return route;
    }
    // Every cell of the route but the start is a ladder with a label of 1 or more, so the walk goes
    // run by run: up or down inside the run while the label falls, sideways where it cannot. Only
    // the start is labelled 0, so the last step always lands on it. Cells off every shortest
    // route to the target may hold more than their distance, but a cell that lies on one holds
    // its exact distance, and no cell holds less than its distance: testing for k picks the cells
    // the exact labels would.
    const LadderGridCells::RunTable& runs = *_runs;
    const std::uint8_t* ladder = grid.Ladder.data();
    const int stride = grid.Stride;
    const int width = grid.Width;
    int x = target.x;
    int y = target.y;
    int run = runs.RunFrom[static_cast<std::size_t>(grid.Index(x, y))];
    int low = runs.RunLow[static_cast<std::size_t>(run)];
    int high = runs.RunHigh[static_cast<std::size_t>(run)];
    for (int k = steps - 1; k >= 1; --k) {
        const Source& head = _firstSource[static_cast<std::size_t>(run)];
        if (head.Next < 0 && y != head.Row) {
            // A run reached from one row only: its labels fall straight toward that row, so the
            // route runs there without reading them (up first, as the order above wants).
            const int direction = y < head.Row ? 1 : -1;
            const int rows = std::min(std::abs(head.Row - y), k);
            for (int i = 0; i < rows; ++i) {
                y += direction;
                *out++ = {x, y};
            }
            k -= rows - 1;
            continue;
        }
        if (y < high && Envelope(run, y + 1) == k) {
            ++y;
        } else if (y > low && Envelope(run, y - 1) == k) {
            --y;
        } else {
            for (const int side : {WrapColumn(x - 1, width), WrapColumn(x + 1, width)}) {
                const int index = side * stride + y + 1;
                if (ladder[index]) {
                    const int sideRun = runs.RunFrom[static_cast<std::size_t>(index)];
                    if (Envelope(sideRun, y) == k) {
                        x = side;
                        run = sideRun;
                        low = runs.RunLow[static_cast<std::size_t>(run)];
                        high = runs.RunHigh[static_cast<std::size_t>(run)];
                        break;
                    }
                }
            }
        }
        *out++ = {x, y};
    }
    *out = start;
    return route;
}
