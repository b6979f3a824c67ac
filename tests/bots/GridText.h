#pragma once

#include <string>
#include <vector>

#include "bots/LadderGridCells.h"
#include "platform/core/Vector2Int.h"

// Small grids drawn as text for the tests: one string per row, the top row first, '#' a ladder
// and '.' a gap; column 0 is the first character.
inline LadderGridCells GridFromText(const std::vector<std::string>& rowsTopFirst) {
    LadderGridCells grid;
    const int height = static_cast<int>(rowsTopFirst.size());
    const int width = height > 0 ? static_cast<int>(rowsTopFirst[0].size()) : 0;
    grid.Resize(width, height);
    for (int row = 0; row < height; ++row) {
        const int y = height - 1 - row;
        for (int x = 0; x < width; ++x) {
            if (rowsTopFirst[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)] == '#') {
                grid.SetLadder(x, y);
            }
        }
    }
    return grid;
}

// Reads a LadderGridCells through the same element interface as the level's generator, so the
// reference search can run on it.
class CellsAsGrid {
public:
    struct Element {
        enum class LadderCellEnum { Empty = 0, Ladder = 1 };
        Vector2Int Id;
        LadderCellEnum Cell;
    };
    explicit CellsAsGrid(const LadderGridCells& cells) : _cells(cells) {}
    int Width() const { return _cells.Width; }
    int Height() const { return _cells.Height; }
    Element GetElement(const Vector2Int& p) const {
        return {p,
                _cells.IsLadder(p.x, p.y) ? Element::LadderCellEnum::Ladder : Element::LadderCellEnum::Empty};
    }

private:
    const LadderGridCells& _cells;
};
