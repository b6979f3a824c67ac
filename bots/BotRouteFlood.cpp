#include "bots/BotRouteFlood.h"

#include <cstddef>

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

void BotRouteFlood::Restart(const LadderGridCells& grid, int startIndex) {
    const std::size_t cells = grid.Ladder.size();
    if (_stamp.size() != cells) {
        _stamp.assign(cells, 0);
        _distance.assign(cells, 0);
        _queue.assign(cells, 0);
        _generation = 0;
    }
    if (++_generation == 0) {
        // The stamps went round: clear them so no old label can read as current.
        std::fill(_stamp.begin(), _stamp.end(), 0);
        _generation = 1;
    }
    _grid = &grid;
    _version = grid.Version;
    _startIndex = startIndex;
    _head = 0;
    _tail = 0;
    _stamp[static_cast<std::size_t>(startIndex)] = _generation;
    _distance[static_cast<std::size_t>(startIndex)] = 0;
    _queue[_tail++] = startIndex;
}

int BotRouteFlood::FloodTo(const LadderGridCells& grid, const Vector2Int& start, int targetIndex) {
    const int startIndex = grid.Index(start.x, start.y);
    if (_grid != &grid || _version != grid.Version || _startIndex != startIndex) {
        Restart(grid, startIndex);
    }
    int found = Label(targetIndex);
    if (found >= 0) {
        return found;
    }
    const int height = grid.Height;
    const int width = grid.Width;
    const std::uint8_t* ladder = grid.Ladder.data();
    std::uint32_t* stamp = _stamp.data();
    std::int32_t* distance = _distance.data();
    std::int32_t* queue = _queue.data();
    const std::uint32_t generation = _generation;

    auto enter = [&](int next, std::int32_t weight) {
        if (ladder[next] && stamp[next] != generation) {
            stamp[next] = generation;
            distance[next] = weight;
            queue[_tail++] = next;
        }
    };
    while (_head < _tail) {
        const int cell = queue[_head++];
        const std::int32_t weight = distance[cell] + 1;
        const int x = cell / height;
        const int y = cell - x * height;
        const bool hasAbove = y + 1 < height;
        if (hasAbove) {
            enter(cell + 1, weight);
        }
        if (y > 0) {
            enter(cell - 1, weight);
        }
        if (hasAbove && ladder[cell + 1]) {
            enter(WrapColumn(x - 1, width) * height + y, weight);
            enter(WrapColumn(x + 1, width) * height + y, weight);
        }
        if (stamp[targetIndex] == generation) {
            return distance[targetIndex];
        }
    }
    return -1;
}

int BotRouteFlood::Distance(const LadderGridCells& grid, const Vector2Int& start, const Vector2Int& target) {
    if (!grid.Contains(start.x, start.y) || !grid.Contains(target.x, target.y)) {
        return -1;
    }
    return FloodTo(grid, start, grid.Index(target.x, target.y));
}

std::vector<Vector2Int> BotRouteFlood::GetPath(const LadderGridCells& grid, const Vector2Int& start,
                                               const Vector2Int& target) {
    std::vector<Vector2Int> route;
    const int steps = Distance(grid, start, target);
    if (steps < 0) {
        return route;
    }
    route.reserve(static_cast<std::size_t>(steps) + 1);
    route.push_back(target);
    const int height = grid.Height;
    const int width = grid.Width;
    Vector2Int current = target;
    for (int k = steps - 1; k >= 0; --k) {
        const Vector2Int candidates[4] = {
            {current.x, current.y + 1},
            {current.x, current.y - 1},
            {WrapColumn(current.x - 1, width), current.y},
            {WrapColumn(current.x + 1, width), current.y},
        };
        for (const Vector2Int& candidate : candidates) {
            if (candidate.y >= 0 && candidate.y < height && Label(candidate.x * height + candidate.y) == k) {
                current = candidate;
                break;
            }
        }
        // With no neighbour at k the cell repeats; breadth-first labels always leave one.
        route.push_back(current);
    }
    return route;
}
