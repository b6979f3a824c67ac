#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>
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

    // The cells as a search's marks before it starts: 0 for a ladder, all bits set for a gap.
    // Built once per version and shared by every search over this copy.
    template <class Mark>
    const std::vector<Mark>& FreshMarks() const {
        static_assert(std::is_same_v<Mark, std::uint16_t> || std::is_same_v<Mark, std::uint32_t>);
        auto [marks, version] = FreshCache<Mark>();
        if (version != Version || marks.size() != Ladder.size()) {
            marks.resize(Ladder.size());
            for (std::size_t i = 0; i < Ladder.size(); ++i) {
                marks[i] = Ladder[i] ? Mark(0) : static_cast<Mark>(~Mark(0));
            }
            version = Version;
        }
        return marks;
    }

private:
    template <class Mark>
    struct Fresh {
        std::vector<Mark> Marks;
        std::uint64_t Version = 0;
    };
    template <class Mark>
    std::pair<std::vector<Mark>&, std::uint64_t&> FreshCache() const {
        if constexpr (std::is_same_v<Mark, std::uint16_t>) {
            return {_fresh16.Marks, _fresh16.Version};
        } else {
            return {_fresh32.Marks, _fresh32.Version};
        }
    }

    mutable Fresh<std::uint16_t> _fresh16;
    mutable Fresh<std::uint32_t> _fresh32;
    static inline std::uint64_t _lastVersion = 0;
};
