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

inline int BotRouteFlood::Envelope(int run, int row) const {
    // Most runs hold one source, kept in place; the rest are chained behind it.
    const Source& first = _firstSource[static_cast<std::size_t>(run)];
    int best = first.Steps + std::abs(row - first.Row);
    for (std::int32_t s = first.Next; s >= 0;) {
        const Source& source = _sources[static_cast<std::size_t>(s)];
        best = std::min(best, source.Steps + std::abs(row - source.Row));
        s = source.Next;
    }
    return best;
}

inline void BotRouteFlood::Offer(int run, int row, int steps) {
    if (steps > _maxSteps || Envelope(run, row) <= steps) {
        return;
    }
    std::int32_t& bucket = _buckets[static_cast<std::size_t>(steps & _bucketMask)];
    _pending.push_back({run, row, steps, bucket});
    bucket = static_cast<std::int32_t>(_pending.size() - 1);
    ++_waiting;
}

void BotRouteFlood::Flood(const LadderGridCells& grid, int startIndex, int maxSteps) {
    const LadderGridCells::RunTable& runs = grid.Runs();
    _grid = &grid;
    _runs = &runs;
    _version = grid.Version;
    _startIndex = startIndex;
    _maxSteps = maxSteps;
    _stride = grid.Stride;
    _firstSource.assign(runs.RunLow.size(), Source{0, kUnreached, -1});
    _sources.clear();
    _pending.clear();
    // A sideways step reaches at most a column's height beyond the source it leaves from.
    int buckets = 1;
    while (buckets < grid.Height + 2) {
        buckets *= 2;
    }
    _buckets.assign(static_cast<std::size_t>(buckets), -1);
    _bucketMask = buckets - 1;
    _waiting = 0;

    const int stride = grid.Stride;
    const int width = grid.Width;
    const std::uint8_t* ladder = grid.Ladder.data();
    const std::int32_t* runFrom = runs.RunFrom.data();
    const int startX = startIndex / stride;
    const int startY = startIndex - startX * stride - 1;
    if (ladder[startIndex]) {
        Offer(runFrom[startIndex], startY, 0);
    } else {
        // A gap start steps like a ladder cell but belongs to no run. Rows outside the grid are
        // gaps in the copy, so the cells above and below need no bound test.
        if (ladder[startIndex - 1]) {
            Offer(runFrom[startIndex - 1], startY - 1, 1);
        }
        if (ladder[startIndex + 1]) {
            Offer(runFrom[startIndex + 1], startY + 1, 1);
            for (const int side : {WrapColumn(startX - 1, width), WrapColumn(startX + 1, width)}) {
                const int index = side * stride + startY + 1;
                if (ladder[index]) {
                    Offer(runFrom[index], startY, 1);
                }
            }
        }
    }

    _nextSteps = 0;
}

void BotRouteFlood::Settle(int targetIndex) {
    const LadderGridCells::RunTable& runs = *_runs;
    const int stride = _stride;
    // Breadth-first order: once every source up to a distance is settled, each cell whose
    // envelope is at most that distance holds its final distance. So the flood settles only as far
    // as the target needs, and the next search from the same start carries on from there. A gap
    // target is never reached: the flood then runs out.
    const bool ladderTarget =
        targetIndex != _startIndex && _grid->Ladder[static_cast<std::size_t>(targetIndex)];
    const int targetRun = ladderTarget ? runs.RunFrom[static_cast<std::size_t>(targetIndex)] : -1;
    const int targetRow =
        ladderTarget ? targetIndex - runs.RunColumn[static_cast<std::size_t>(targetRun)] * stride - 1 : 0;
    if (targetIndex == _startIndex) {
        return;
    }
    const std::int32_t* edgeFirst = runs.EdgeFirst.data();
    const LadderGridCells::RunTable::Edge* edges = runs.Edges.data();
    for (; _waiting > 0; ++_nextSteps) {
        const int steps = _nextSteps;
        if (ladderTarget && Envelope(targetRun, targetRow) < steps) {
            return;
        }
        // Every source in this bucket is at exactly this distance; new ones go to later buckets.
        std::int32_t& bucket = _buckets[static_cast<std::size_t>(steps & _bucketMask)];
        while (bucket >= 0) {
            const Pending next = _pending[static_cast<std::size_t>(bucket)];
            bucket = next.Next;
            --_waiting;
            if (Envelope(next.Run, next.Row) <= next.Steps) {
                continue;
            }
            Source& first = _firstSource[static_cast<std::size_t>(next.Run)];
            if (first.Steps == kUnreached) {
                first.Row = next.Row;
                first.Steps = next.Steps;
            } else {
                _sources.push_back({next.Row, next.Steps, first.Next});
                first.Next = static_cast<std::int32_t>(_sources.size() - 1);
            }
            // Each sideways step enters at the row of its overlap nearest the source: every other
            // row of the overlap is farther by exactly the vertical steps between.
            const std::int32_t last = edgeFirst[next.Run + 1];
            for (std::int32_t e = edgeFirst[next.Run]; e < last; ++e) {
                const LadderGridCells::RunTable::Edge& edge = edges[e];
                const int row = std::clamp(next.Row, static_cast<int>(edge.Low), static_cast<int>(edge.High));
                Offer(edge.Run, row, next.Steps + std::abs(row - next.Row) + 1);
            }
        }
    }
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
        Flood(grid, startIndex, maxSteps);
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
    route.reserve(static_cast<std::size_t>(steps) + 1);
    route.push_back(target);
    const int width = grid.Width;
    const int height = grid.Height;
    Vector2Int current = target;
    for (int k = steps - 1; k >= 0; --k) {
        const Vector2Int candidates[4] = {
            {current.x, current.y + 1},
            {current.x, current.y - 1},
            {WrapColumn(current.x - 1, width), current.y},
            {WrapColumn(current.x + 1, width), current.y},
        };
        for (const Vector2Int& candidate : candidates) {
            if (candidate.y >= 0 && candidate.y < height &&
                Label(grid.Index(candidate.x, candidate.y), candidate.y) == k) {
                current = candidate;
                break;
            }
        }
        // With no neighbour at k the cell repeats; breadth-first labels always leave one.
        route.push_back(current);
    }
    return route;
}
