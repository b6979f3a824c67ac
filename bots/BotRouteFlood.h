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
// (start cell, grid version) answers every later search from that start exactly. The flood runs
// level by level over two small frontier lists, so that the labels and the lists stay in the
// first-level cache. Buffers are reused; a search answered from the kept flood allocates only its
// result.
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
    // Distance to the target cell index after flooding as far as needed, or −1.
    int FloodTo(const LadderGridCells& grid, int startIndex, int targetIndex);
    void Restart(const LadderGridCells& grid, int startIndex);
    // A cell's mark: all bits set for a gap, 0 for a ladder not reached yet, else distance + 1.
    template <class Mark>
    int Flood(std::vector<Mark>& marks, int targetIndex);
    int Label(int index) const;

    const LadderGridCells* _grid = nullptr;
    std::uint64_t _version = 0;
    int _startIndex = -1;
    // The start when it is a gap: it is reached (distance 0) but stays a gap for the rule that a
    // sideways step needs a ladder above.
    int _gapStart = -1;
    int _stride = 0;
    int _lastColumn = 0;
    // Grids with fewer cells than a 16-bit mark can count use the small marks (half the cache).
    bool _wide = false;
    // The frontier ran out: every reachable cell is labelled.
    bool _complete = false;
    std::vector<std::uint16_t> _marks16;
    std::vector<std::uint32_t> _marks32;
    // The level being expanded (from _position on) and the cells found for the next one.
    std::vector<std::int32_t> _level;
    std::vector<std::int32_t> _nextLevel;
    std::size_t _position = 0;
    std::size_t _levelSize = 0;
    std::size_t _nextCount = 0;
};
