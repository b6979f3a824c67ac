#pragma once

#include <cstdint>
#include <vector>

#include "bots/LadderGridCells.h"
#include "platform/core/Vector2Int.h"

// Shortest routes over the ladder cells of a grid, for one bot. A breadth-first flood from the
// start with unit steps: up and down into ladder cells, sideways (columns wrap) into a ladder cell
// only when the cell above the current one is a ladder; the start counts whatever it holds.
//
// The flood is kept between calls and resumed, not redone: breadth-first order labels every cell
// nearer than the target with its final distance before the target itself, so one flood per
// (start cell, grid version) answers every later search from that start exactly. Buffers are
// reused; a search answered from the kept flood allocates only its result.
class BotRouteFlood {
public:
    // The route from target back to start, both ends included (steps + 1 cells): at each cell the
    // predecessor one step nearer the start is taken above, then below, then left, then right.
    // Empty when the start or the target lies outside the grid or the target cannot be reached.
    std::vector<Vector2Int> GetPath(const LadderGridCells& grid, const Vector2Int& start,
                                    const Vector2Int& target);

    // Distance in steps from start to target, or −1 when it cannot be reached (same rules).
    int Distance(const LadderGridCells& grid, const Vector2Int& start, const Vector2Int& target);

    // Drops the kept flood; the next search floods again.
    void Forget() { _grid = nullptr; }

private:
    // Label of the target cell index after flooding as far as needed, or −1.
    int FloodTo(const LadderGridCells& grid, const Vector2Int& start, int targetIndex);
    void Restart(const LadderGridCells& grid, int startIndex);
    int Label(int index) const { return _stamp[static_cast<std::size_t>(index)] == _generation
                                            ? _distance[static_cast<std::size_t>(index)]
                                            : -1; }

    const LadderGridCells* _grid = nullptr;
    std::uint64_t _version = 0;
    int _startIndex = -1;
    std::uint32_t _generation = 0;
    std::vector<std::uint32_t> _stamp;
    std::vector<std::int32_t> _distance;
    std::vector<std::int32_t> _queue;
    std::size_t _head = 0;
    std::size_t _tail = 0;
};
