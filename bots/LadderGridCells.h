#pragma once

#include <cstdint>
#include <vector>

// A flat copy of a level grid as the bots walk it: Width columns around the tower (wrapping) and
// Height rows (not wrapping), one byte per cell, 1 for a ladder. Each column is a run of Stride =
// Height + 2 bytes with a gap below row 0 and above the top row, so that a search steps up and
// down without bound tests: Index = x * Stride + y + 1.
// Version changes whenever any cell changes and is never shared by two states of any two grids,
// so route caches compare it instead of reading the cells.
struct LadderGridCells {
    int Width = 0;
    int Height = 0;
    int Stride = 2;
    std::uint64_t Version = 0;
    std::vector<std::uint8_t> Ladder;

    void Resize(int width, int height) {
        Width = width > 0 ? width : 0;
        Height = height > 0 ? height : 0;
        Stride = Height + 2;
        Ladder.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Stride), 0);
        Touch();
    }
    bool Contains(int x, int y) const { return x >= 0 && x < Width && y >= 0 && y < Height; }
    int Index(int x, int y) const { return x * Stride + y + 1; }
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

    // The ladder cells as vertical runs: run r is rows RunLow[r]..RunHigh[r] of column
    // RunColumn[r]; a column's runs are ColumnFirstRun[x] .. ColumnFirstRun[x + 1] - 1, bottom up.
    // RunFrom[index] is the run holding that cell, or for a gap the first run above it in its
    // column (ColumnFirstRun[x + 1] when there is none). LeftFrom[r] and RightFrom[r] are RunFrom of
    // the cell beside the run's bottom row, in the column to the left and to the right (wrapped), so
    // a search finds the runs beside a run without touching the per-cell table.
    struct RunTable {
        std::uint64_t Version = 0;
        std::vector<std::int32_t> RunLow;
        std::vector<std::int32_t> RunHigh;
        std::vector<std::int32_t> RunColumn;
        std::vector<std::int32_t> ColumnFirstRun;
        std::vector<std::int32_t> RunFrom;
        std::vector<std::int32_t> LeftFrom;
        std::vector<std::int32_t> RightFrom;
        // The sideways steps out of run r: Edges[EdgeFirst[r]] .. Edges[EdgeFirst[r + 1] - 1], one
        // per run beside it (left column first, then right) that a step enters, with the rows of r
        // it leaves from (every row but r's top one, which has no ladder above).
        struct Edge {
            std::int32_t Run;
            std::int32_t Low;
            std::int32_t High;
        };
        std::vector<std::int32_t> EdgeFirst;
        std::vector<Edge> Edges;
    };
    // Built once per version and shared by every search over this copy.
    const RunTable& Runs() const {
        if (_runs.Version == Version && _runs.RunFrom.size() == Ladder.size()) {
            return _runs;
        }
        RunTable& t = _runs;
        t.RunLow.clear();
        t.RunHigh.clear();
        t.RunColumn.clear();
        t.ColumnFirstRun.assign(static_cast<std::size_t>(Width) + 1, 0);
        t.RunFrom.assign(Ladder.size(), 0);
        for (int x = 0; x < Width; ++x) {
            t.ColumnFirstRun[static_cast<std::size_t>(x)] = static_cast<std::int32_t>(t.RunLow.size());
            for (int y = 0; y < Height; ++y) {
                if (IsLadder(x, y) && (y == 0 || !IsLadder(x, y - 1))) {
                    t.RunLow.push_back(y);
                    t.RunHigh.push_back(y);
                    t.RunColumn.push_back(x);
                } else if (IsLadder(x, y)) {
                    t.RunHigh.back() = y;
                }
            }
        }
        t.ColumnFirstRun[static_cast<std::size_t>(Width)] = static_cast<std::int32_t>(t.RunLow.size());
        // Top down, so each gap learns the run above it.
        for (int x = 0; x < Width; ++x) {
            std::int32_t above = t.ColumnFirstRun[static_cast<std::size_t>(x) + 1];
            for (int y = Height; y >= -1; --y) {
                const std::size_t index = static_cast<std::size_t>(x * Stride + y + 1);
                if (y >= 0 && y < Height && Ladder[index] && (y == Height - 1 || !Ladder[index + 1])) {
                    --above;
                }
                t.RunFrom[index] = above;
            }
        }
        t.LeftFrom.resize(t.RunLow.size());
        t.RightFrom.resize(t.RunLow.size());
        for (std::size_t r = 0; r < t.RunLow.size(); ++r) {
            const int x = t.RunColumn[r];
            const int left = x == 0 ? Width - 1 : x - 1;
            const int right = x == Width - 1 ? 0 : x + 1;
            t.LeftFrom[r] = t.RunFrom[static_cast<std::size_t>(Index(left, t.RunLow[r]))];
            t.RightFrom[r] = t.RunFrom[static_cast<std::size_t>(Index(right, t.RunLow[r]))];
        }
        t.EdgeFirst.assign(t.RunLow.size() + 1, 0);
        t.Edges.clear();
        for (std::size_t r = 0; r < t.RunLow.size(); ++r) {
            t.EdgeFirst[r] = static_cast<std::int32_t>(t.Edges.size());
            const int x = t.RunColumn[r];
            const int low = t.RunLow[r];
            const int top = t.RunHigh[r] - 1;
            const int sides[2] = {x == 0 ? Width - 1 : x - 1, x == Width - 1 ? 0 : x + 1};
            const std::int32_t firsts[2] = {t.LeftFrom[r], t.RightFrom[r]};
            for (int i = 0; i < 2 && low <= top; ++i) {
                const std::int32_t end = t.ColumnFirstRun[static_cast<std::size_t>(sides[i]) + 1];
                for (std::int32_t n = firsts[i]; n < end && t.RunLow[static_cast<std::size_t>(n)] <= top;
                     ++n) {
                    const std::int32_t nLow = t.RunLow[static_cast<std::size_t>(n)];
                    const std::int32_t nHigh = t.RunHigh[static_cast<std::size_t>(n)];
                    t.Edges.push_back({n, low > nLow ? low : nLow, top < nHigh ? top : nHigh});
                }
            }
        }
        t.EdgeFirst[t.RunLow.size()] = static_cast<std::int32_t>(t.Edges.size());
        t.Version = Version;
        return t;
    }

private:
    mutable RunTable _runs;
    static inline std::uint64_t _lastVersion = 0;
};
