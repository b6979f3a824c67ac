/*
 * Mirrors a level's ladder columns into a flat byte grid while copying as little as possible. Sync
 * returns at once when neither the generator nor the grid revision changed, rebuilds everything
 * when the size or the columns differ, and otherwise re-copies just the columns whose segment
 * count moved. CopyColumn stores the count that the next Sync compares against.
 */
#include "bots/LadderGridWatch.h"

#include "level/Ladder.h"
#include "level/LevelGenerator.h"

void LadderGridWatch::CopyColumn(const Ladder& column, int x) {
    const int height = _cells.Height;
    const LevelGenerator::CellList* cells = column.LadderCellsList.get();
    const int available = cells ? static_cast<int>(cells->size()) : 0;
    // Starts at row 0, past the gap byte below it: with Height 10 the stride is 12, so column 2
    // starts at 25. Writing Height bytes leaves both border gaps at 0, which searches depend on.
    // Rows beyond the column's own list become gaps.
    std::uint8_t* out = _cells.Ladder.data() + _cells.Index(x, 0);
    for (int y = 0; y < height; ++y) {
        const bool ladder = y < available && (*cells)[static_cast<std::size_t>(y)].Cell ==
                                                 LevelGenerator::LadderArrayElement::LadderCellEnum::Ladder;
        out[y] = ladder ? 1 : 0;
    }
    _segments[static_cast<std::size_t>(x)] = column.Segments().size();
}

const LadderGridCells& LadderGridWatch::Sync(const LevelGenerator* generator) {
    if (generator && generator == _generator && Ladder::GridRevision() == _revision) {
        return _cells;
    }
    _generator = generator;
    _revision = Ladder::GridRevision();
    const int width = generator ? static_cast<int>(generator->LadderParentList.size()) : 0;
    const int height = generator ? generator->Height() : 0;
    bool sameLevel = width == _cells.Width && height == _cells.Height;
    // The stored Ref is checked along with the raw pointer, because a new column could occupy a
    // destroyed one's address. A null column also fails the test, which is why the segment loop
    // below can dereference every column.
    for (int x = 0; sameLevel && x < width; ++x) {
        const Ladder* column = generator->LadderParentList[static_cast<std::size_t>(x)].Get();
        sameLevel = column && column == _columns[static_cast<std::size_t>(x)] &&
                    _columnRefs[static_cast<std::size_t>(x)].Get() == column;
    }
    if (!sameLevel) {
        // Resize clears all cells and takes a new version, so this path needs no Touch, and a null
        // column simply stays all gaps.
        _cells.Resize(width, height);
        _columns.assign(static_cast<std::size_t>(width), nullptr);
        _columnRefs.assign(static_cast<std::size_t>(width), Ref<Ladder>());
        _segments.assign(static_cast<std::size_t>(width), 0);
        for (int x = 0; x < width; ++x) {
            const Ref<Ladder>& ref = generator->LadderParentList[static_cast<std::size_t>(x)];
            _columns[static_cast<std::size_t>(x)] = ref.Get();
            _columnRefs[static_cast<std::size_t>(x)] = ref;
            if (const Ladder* column = ref.Get()) {
                CopyColumn(*column, x);
            }
        }
        return _cells;
    }
    bool changed = false;
    for (int x = 0; x < width; ++x) {
        const Ladder* column = _columns[static_cast<std::size_t>(x)];
        if (column->Segments().size() != _segments[static_cast<std::size_t>(x)]) {
            CopyColumn(*column, x);
            changed = true;
        }
    }
    // CopyColumn writes the bytes directly, so the version is raised here, once for all the
    // columns copied.
    if (changed) {
        _cells.Touch();
    }
    return _cells;
}
