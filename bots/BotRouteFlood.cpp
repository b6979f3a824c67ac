#include "bots/BotRouteFlood.h"

#include <cstddef>
#include <limits>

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
    _wide = cells + 2 >= std::numeric_limits<std::uint16_t>::max();
    if (_wide) {
        _marks32 = grid.FreshMarks<std::uint32_t>();
        _marks32[static_cast<std::size_t>(startIndex)] = 1;
    } else {
        _marks16 = grid.FreshMarks<std::uint16_t>();
        _marks16[static_cast<std::size_t>(startIndex)] = 1;
    }
    _gapStart = grid.Ladder[static_cast<std::size_t>(startIndex)] ? -1 : startIndex;
    _grid = &grid;
    _version = grid.Version;
    _startIndex = startIndex;
    _stride = grid.Stride;
    _lastColumn = grid.Width - 1;
    _complete = false;
    // A level never holds more cells than the grid, and the steps write up to four slots past
    // the cells counted; only the part in use is touched.
    if (_level.size() < cells + 4) {
        _level.resize(cells + 4);
        _nextLevel.resize(cells + 4);
    }
    _level[0] = startIndex;
    _position = 0;
    _nextCount = 0;
    _levelSize = 1;
}

int BotRouteFlood::FloodTo(const LadderGridCells& grid, int startIndex, int targetIndex) {
    if (_grid != &grid || _version != grid.Version || _startIndex != startIndex) {
        Restart(grid, startIndex);
    }
    const int found = Label(targetIndex);
    if (found >= 0) {
        return found;
    }
    if (_complete) {
        return -1;
    }
    return _wide ? Flood(_marks32, targetIndex) : Flood(_marks16, targetIndex);
}

template <class Mark>
int BotRouteFlood::Flood(std::vector<Mark>& marks, int targetIndex) {
    constexpr Mark open = 0;
    constexpr Mark blocked = static_cast<Mark>(~Mark(0));
    Mark* mark = marks.data();
    const int stride = _stride;
    const int lastColumnStart = _lastColumn * stride;
    const int wrap = _lastColumn * stride;
    const int gapStart = _gapStart;
    // Rows outside the grid are gaps in the copy, so up and down need no bound test, and the top
    // row never steps sideways because the cell above it is a gap.
    // The target's mark is watched once per cell; a gap is never reached, so a gap target watches
    // a mark that stays open and the flood runs to its end.
    const Mark never = open;
    const Mark* watch = mark[targetIndex] == blocked ? &never : mark + targetIndex;
    std::int32_t* level = _level.data();
    std::int32_t* next = _nextLevel.data();
    std::size_t position = _position;
    std::size_t size = _levelSize;
    std::size_t count = _nextCount;
    while (true) {
        while (position < size) {
            // Branch-free steps: which neighbours open depends on the level layout and defeats
            // prediction, so every step writes its slot and counts it only when it opened a cell.
            const int cell = level[position++];
            const Mark label = static_cast<Mark>(mark[cell] + 1);
            const int up = cell + 1;
            const int down = cell - 1;
            const Mark upMark = mark[up];
            const bool side = (upMark != blocked) & (up != gapStart);
            const bool upOpen = upMark == open;
            mark[up] = upOpen ? label : upMark;
            next[count] = up;
            count += upOpen;
            const Mark downMark = mark[down];
            const bool downOpen = downMark == open;
            mark[down] = downOpen ? label : downMark;
            next[count] = down;
            count += downOpen;
            const int left = cell < stride ? cell + wrap : cell - stride;
            const int right = cell >= lastColumnStart ? cell - wrap : cell + stride;
            const Mark leftMark = mark[left];
            const bool leftOpen = side & (leftMark == open);
            mark[left] = leftOpen ? label : leftMark;
            next[count] = left;
            count += leftOpen;
            // Read after the left write: on two columns left and right are one cell.
            const Mark rightMark = mark[right];
            const bool rightOpen = side & (rightMark == open);
            mark[right] = rightOpen ? label : rightMark;
            next[count] = right;
            count += rightOpen;
            if (*watch != open) {
                _position = position;
                _levelSize = size;
                _nextCount = count;
                return static_cast<int>(*watch) - 1;
            }
        }
        if (count == 0) {
            break;
        }
        _level.swap(_nextLevel);
        level = _level.data();
        next = _nextLevel.data();
        size = count;
        count = 0;
        position = 0;
    }
    _position = position;
    _levelSize = size;
    _nextCount = 0;
    _complete = true;
    return -1;
}

int BotRouteFlood::Label(int index) const {
    // Open (0) and gap (all bits) both read as unreached.
    if (_wide) {
        const std::uint32_t m = _marks32[static_cast<std::size_t>(index)];
        return m == 0 || m == std::numeric_limits<std::uint32_t>::max() ? -1 : static_cast<int>(m) - 1;
    }
    const std::uint16_t m = _marks16[static_cast<std::size_t>(index)];
    return m == 0 || m == std::numeric_limits<std::uint16_t>::max() ? -1 : static_cast<int>(m) - 1;
}

int BotRouteFlood::Distance(const LadderGridCells& grid, const Vector2Int& start, const Vector2Int& target) {
    if (!grid.Contains(start.x, start.y) || !grid.Contains(target.x, target.y)) {
        return -1;
    }
    return FloodTo(grid, grid.Index(start.x, start.y), grid.Index(target.x, target.y));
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
                Label(grid.Index(candidate.x, candidate.y)) == k) {
                current = candidate;
                break;
            }
        }
        // With no neighbour at k the cell repeats; breadth-first labels always leave one.
        route.push_back(current);
    }
    return route;
}
