#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bots/LadderGridCells.h"
#include "platform/scene/Ref.h"

class Ladder;
class LevelGenerator;

// Keeps a LadderGridCells copy of one level's grid current. Columns own their cells; every ladder
// placed in a column also adds one segment to it, so a column whose segment count is unchanged
// still holds the cells copied from it. While no column anywhere changed (Ladder::GridRevision)
// Sync costs one comparison; otherwise one look per column, and it re-copies only the columns
// that changed; a new level (other columns) is copied whole.
class LadderGridWatch {
public:
    // Brings Cells up to date with generator's grid; an empty grid when generator is null or holds
    // no level. Cells.Version changes exactly when the copy changes.
    const LadderGridCells& Sync(const LevelGenerator* generator);
    const LadderGridCells& Cells() const { return _cells; }

private:
    void CopyColumn(const Ladder& column, int x);

    LadderGridCells _cells;
    const LevelGenerator* _generator = nullptr;
    std::uint64_t _revision = 0;
    std::vector<const Ladder*> _columns;
    std::vector<Ref<Ladder>> _columnRefs;
    std::vector<std::size_t> _segments;
};
