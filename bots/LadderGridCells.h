#pragma once

#include <cstdint>
#include <vector>

// A flat copy of a level grid as the bots walk it: Width columns around the tower (wrapping) and
// Height rows (not wrapping), one byte per cell, 1 for a ladder. Index = x * Height + y, so a
// column is contiguous and up/down are ±1. Version changes whenever any cell changes; route
// caches compare it instead of reading the cells again.
struct LadderGridCells {
    int Width = 0;
    int Height = 0;
    std::uint64_t Version = 0;
    std::vector<std::uint8_t> Ladder;

    void Resize(int width, int height) {
        Width = width > 0 ? width : 0;
        Height = height > 0 ? height : 0;
        Ladder.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), 0);
        Touch();
    }
    bool Contains(int x, int y) const { return x >= 0 && x < Width && y >= 0 && y < Height; }
    int Index(int x, int y) const { return x * Height + y; }
    bool IsLadder(int x, int y) const { return Ladder[static_cast<std::size_t>(Index(x, y))] != 0; }
    // Marks a cell as a ladder (cells never turn back into gaps during a level).
    void SetLadder(int x, int y) {
        std::uint8_t& cell = Ladder[static_cast<std::size_t>(Index(x, y))];
        if (!cell) {
            cell = 1;
            Touch();
        }
    }
    // Call after writing Ladder directly.
    void Touch() { Version = ++_lastVersion; }

private:
    static inline std::uint64_t _lastVersion = 0;
};
