#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "level/LevelGenerator.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "utils/CommonUtils.h"

// One column of the tower. It owns the column's cells (shared with the generator) and its ladder
// segments. Segments are kept as data, not scene objects: a list of local points in the column's
// space, each standing with the column's orientation, which the renderer draws with the mesh of
// the LadderTemplate template. A level has thousands of them.
class Ladder : public Component {
public:
    using LadderArrayElement = LevelGenerator::LadderArrayElement;
    using LadderCellEnum = LadderArrayElement::LadderCellEnum;

    int RowId = 0;
    // Template name of one segment (its look).
    std::string LadderTemplate;
    std::shared_ptr<LevelGenerator::CellList> LadderCellsList;

    // Stores the list, the column index and the cell height, then fills height cells: runs of
    // ladders drawn from ladderRange alternate with gaps drawn from emptyladderRange; the bottom
    // cells y <= StartLadderSafeZone and the top cells y >= height - EndLadderSafeZone are always
    // ladders. Every ladder cell gets a segment.
    void Init(const CommonUtils::MinMax& ladderRange, const CommonUtils::MinMax& emptyladderRange, int rowId,
              std::shared_ptr<LevelGenerator::CellList> ladderCellsList, int height, float ladderSize);

    // World point of the cell whose Id equals position. A position of another column or outside
    // the column logs one error and gives the column's foot.
    Vector3 GetLadderPosition(const Vector2Int& position) const;

    // Turns the cell at height id.y into a ladder and gives it a segment. A cell that is already a
    // ladder is logged and still gets a further segment. A height outside the column logs one
    // error, changes nothing and returns an Empty cell with Id = id.
    LadderArrayElement AddNewLadder(const Vector2Int& id);

    // Local points of the segments in creation order (one per ladder cell, plus any duplicates).
    const std::vector<Vector3>& Segments() const { return _segments; }
    // Rotation of every segment in the column's space.
    static Quaternion SegmentLocalRotation() { return Quaternion::Identity(); }

    // Changes whenever any column anywhere gains cells or a ladder, goes away, or a level's list of
    // columns changes, so a copy of a grid can tell in one comparison that nothing did.
    static std::uint64_t GridRevision() { return _gridRevision; }
    static void NoteGridChange() { ++_gridRevision; }

protected:
    void OnDestroy() override { NoteGridChange(); }

private:
    void InstatntiateLadder(const LadderArrayElement& ladderCell);

    float _ladderSize = 0.5f;
    std::vector<Vector3> _segments;
    static inline std::uint64_t _gridRevision = 0;
};
