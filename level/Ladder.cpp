/*
 * Fills one column of the grid with ladder and empty cells and keeps a local point for each ladder
 * segment. Init writes the cells into the shared list and the points into _segments; AddNewLadder
 * later turns a single cell into a ladder, and GetLadderPosition maps a cell to a world point.
 * Both of these use the height as the list index, so the list must hold this column's cells from
 * height 0 upwards.
 */
#include "level/Ladder.h"

#include <string>

#include "bus/LogSystem.h"
#include "game/DataManager.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

void Ladder::Init(const CommonUtils::MinMax& ladderRange, const CommonUtils::MinMax& emptyladderRange,
                  int rowId, std::shared_ptr<LevelGenerator::CellList> ladderCellsList, int height,
                  float ladderSize) {
    NoteGridChange();
    LadderCellsList = std::move(ladderCellsList);
    RowId = rowId;
    _ladderSize = ladderSize;
    if (!LadderCellsList) {
        LadderCellsList = std::make_shared<LevelGenerator::CellList>();
    }
    const DataConfigAsset* config = DataManager::BaseDataSO();
    const int startSafeZone = config ? config->StartLadderSafeZone : 0;
    const int endSafeZone = config ? config->EndLadderSafeZone : 0;

    // Cells are appended to what the list already holds. A negative height counts as 0 here,
    // because cast to size_t it would ask for a huge block.
    LadderCellsList->reserve(LadderCellsList->size() + static_cast<std::size_t>(height > 0 ? height : 0));
    _segments.reserve(_segments.size() + static_cast<std::size_t>(height > 0 ? height : 0));
    int run = ladderRange.Random();
    LadderCellEnum state = LadderCellEnum::Ladder;
    for (int y = 0; y < height; ++y) {
        // With height 10, a start zone of 1 and an end zone of 2, cells 2 to 7 are free; 0, 1, 8
        // and 9 are forced to be ladders.
        const bool free = startSafeZone < y && y < height - endSafeZone;
        const LadderArrayElement cell{{rowId, y}, free ? state : LadderCellEnum::Ladder};
        LadderCellsList->push_back(cell);
        if (cell.Cell == LadderCellEnum::Ladder) {
            InstatntiateLadder(cell);
        }
        // A range that yields 0 or less would never end its run and leave the column one long
        // stretch; such a run ends here like a run of 1.
        if (run <= 1) {
            // Runs also count down inside the safe zones, which can hide part of a gap. With a
            // start zone of 1 and draws of 1 and then 3, the gap covers cells 1 to 3, but cell 1
            // stays a ladder, so only 2 and 3 are empty.
            run = state == LadderCellEnum::Ladder ? emptyladderRange.Random() : ladderRange.Random();
            state = state == LadderCellEnum::Ladder ? LadderCellEnum::Empty : LadderCellEnum::Ladder;
        } else {
            --run;
        }
    }
}

void Ladder::InstatntiateLadder(const LadderArrayElement& ladderCell) {
    _segments.emplace_back(0.0f, _ladderSize * static_cast<float>(ladderCell.Id.y), 0.0f);
}

Vector3 Ladder::GetLadderPosition(const Vector2Int& position) const {
    // A missing list counts as no cells, so the check below refuses every position instead of
    // reading through null.
    const int count = LadderCellsList ? static_cast<int>(LadderCellsList->size()) : 0;
    if (position.x != RowId || position.y < 0 || position.y >= count) {
        LogSystem::Log("Ladder " + std::to_string(RowId) + ": no cell (" + std::to_string(position.x) + ", " +
                           std::to_string(position.y) + ") in this column",
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        return GetTransform().Position();
    }
    const LadderArrayElement& cell = (*LadderCellsList)[static_cast<std::size_t>(position.y)];
    return GetTransform().TransformPoint(Vector3(0.0f, _ladderSize * static_cast<float>(cell.Id.y), 0.0f));
}

Ladder::LadderArrayElement Ladder::AddNewLadder(const Vector2Int& id) {
    const int count = LadderCellsList ? static_cast<int>(LadderCellsList->size()) : 0;
    if (id.y < 0 || id.y >= count) {
        LogSystem::Log("Ladder " + std::to_string(RowId) + ": no cell at height " + std::to_string(id.y) +
                           " of " + std::to_string(count) + "; no ladder added",
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        return {id, LadderCellEnum::Empty};
    }
    // Comes after the height check, so a refused call does not make holders of a grid copy see a
    // change.
    NoteGridChange();
    LadderArrayElement& cell = (*LadderCellsList)[static_cast<std::size_t>(id.y)];
    if (cell.Cell == LadderCellEnum::Ladder) {
        Log::Error("try to create new ladder on existing ladder");
    }
    cell.Cell = LadderCellEnum::Ladder;
    InstatntiateLadder(cell);
    return cell;
}
