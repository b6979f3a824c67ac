/*
 * Builds and tears down the tower grid in answer to bus messages. Stage 1 of a load or restart
 * creates the columns and their cells, loading complete then sizes the tower body and hangs
 * pickups on the finished cells, and the global destroy empties everything so that the next build
 * is accepted. _ladderCells and LadderParentList share the index x and grow together, one entry
 * per column, so InGrid can guard access to both. Each cell list is shared with its Ladder
 * component, which is why lookups here see what the column holds.
 */
#include "level/LevelGenerator.h"

#include <string>

#include "bus/LogSystem.h"
#include "game/DataManager.h"
#include "level/CylinderScaler.h"
#include "level/Ladder.h"
#include "level/LadderTrigger.h"
#include "messages/FlowMessages.h"
#include "platform/core/Mathf.h"
#include "platform/scene/Scene.h"

using namespace Assets::Scripts::Interfaces;

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kDegToRad = 0.017453292f;
// How far a pickup stands out from its cell, away from the tower's axis.
constexpr float kPickupOutset = 0.25f;

std::string CellText(const Vector2Int& position) {
    return "(" + std::to_string(position.x) + ", " + std::to_string(position.y) + ")";
}

}  // namespace

// Subscribes this object to the stage events listed in GetInterfaceListeners; OnDestroy undoes it,
// so the bus does not keep calling a generator that is gone.
void LevelGenerator::Awake() {
    TARV::AddAllInterfaceListeners(*this);
}

void LevelGenerator::OnDestroy() {
    TARV::RemoveAllInterfaceListeners(*this);
}

// The order of the tests matters: x is proved valid before it selects a column, and only then is
// that column's list read. The height comes from the list itself, not from _height. With no level
// built the column count is 0, so every position is outside.
bool LevelGenerator::InGrid(const Vector2Int& position) const {
    return position.x >= 0 && position.x < static_cast<int>(_ladderCells.size()) && position.y >= 0 &&
           position.y < static_cast<int>(_ladderCells[static_cast<std::size_t>(position.x)]->size());
}

LevelGenerator::LadderArrayElement LevelGenerator::GetElement(const Vector2Int& position) const {
    if (!InGrid(position)) {
        LogSystem::Log("LevelGenerator: cell " + CellText(position) + " is outside the " +
                           std::to_string(_width) + " x " + std::to_string(_height) +
                           " grid; it counts as a gap",
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        return {position, LadderArrayElement::LadderCellEnum::Empty};
    }
    // Returned by value, so changing the result leaves the grid as it was; AddLadder is the way to
    // change a cell.
    return (*_ladderCells[static_cast<std::size_t>(position.x)])[static_cast<std::size_t>(position.y)];
}

void LevelGenerator::AddLadder(const Vector2Int& position) {
    Ladder* column =
        InGrid(position) ? LadderParentList[static_cast<std::size_t>(position.x)].Get() : nullptr;
    // Null means either a position outside the grid or a column whose component can no longer be
    // reached; both end in the same log entry.
    if (!column) {
        LogSystem::Log("LevelGenerator: no ladder can be added at " + CellText(position) + " outside the " +
                           std::to_string(_width) + " x " + std::to_string(_height) + " grid",
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        return;
    }
    column->AddNewLadder(position);
}

// With N = 12, x = -1 gives 11, x = 12 gives 0 and x = 29 gives 5. The negative branch adds N just
// once, so callers must keep x at -N or above for the result to land in the grid.
Vector2Int LevelGenerator::GetFixedLadderPosition(const Vector2Int& position) const {
    const int n = _width;
    // N is 0 while no level stands, and the modulo below would then divide by zero.
    if (n <= 0) {
        return position;
    }
    if (position.x < 0) {
        return {position.x + n, position.y};
    }
    if (position.x >= n) {
        return {position.x % n, position.y};
    }
    return position;
}

Vector3 LevelGenerator::GetCellWorldPosition(const Vector2Int& position) const {
    Ladder* column =
        InGrid(position) ? LadderParentList[static_cast<std::size_t>(position.x)].Get() : nullptr;
    if (!column) {
        LogSystem::Log("LevelGenerator: cell " + CellText(position) + " is outside the grid; no world point",
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        return GetTransform().Position();
    }
    return column->GetLadderPosition(position);
}

// All refusals come before the first write to the members, so a rejected build leaves the present
// state as it was and can simply be tried again.
void LevelGenerator::GenerateLadderInRow(float yPos) {
    const DataConfigAsset* config = DataManager::BaseDataSO();
    const PlayerSaveDataObject* record = DataManager::PlayerData();
    if (!config || !record) {
        LogSystem::Log("LevelGenerator: no level without the configuration asset and the player record",
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        return;
    }
    // Columns are appended, so a second build on top of the first would put its column 0 at index
    // N and break the rule that the index equals x.
    if (!_ladderCells.empty()) {
        LogSystem::Log("LevelGenerator: a level stands already; emit GlobalDestroy before building the next",
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        return;
    }
    const int n = record->LadderCount;
    // The level's own height, as the difficulty recompute wrote it before the stages; a later
    // recompute (a finish or a fall mid-race) must not move the top row.
    const int h = record->LadderHeightSegments;
    if (n <= 0 || h <= 0) {
        LogSystem::Log("LevelGenerator: a level of " + std::to_string(n) + " x " + std::to_string(h) +
                           " cells cannot be built (LadderCount, LadderHeightSegments)",
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        return;
    }
    _width = n;
    _height = h;
    _ladderCells.reserve(static_cast<std::size_t>(n));
    LadderParentList.reserve(static_cast<std::size_t>(n));

    Transform& self = GetTransform();
    const Vector3 centre = self.Position();
    // N columns of LadderWidth each make up the circumference, and dividing by two pi gives the
    // radius. For example, 12 columns of width 1 give 12 / 6.283, about 1.91.
    const float radius = config->LadderWidth * static_cast<float>(n) / kTwoPi;
    for (int k = 0; k < n; ++k) {
        SceneObject* column = GetScene().Instantiate(config->LadderParent, &self);
        if (!column) {
            // Logged by the scene; a bare column keeps the grid whole.
            column = &GetScene().CreateObject(config->LadderParent, &self);
        }
        Ladder* ladder = column->GetComponent<Ladder>();
        // Every x needs a Ladder, even when the prefab brings none, because a skipped column would
        // shift the index of those after it.
        if (!ladder) {
            ladder = &column->AddComponent<Ladder>();
        }
        // Column 0 stands on the +Z side and the angle falls as k grows. With N = 4, column 1 is
        // at -90 degrees, which puts it at centre.x - radius and centre.z.
        const float angle = (-static_cast<float>(k) / static_cast<float>(n)) * 360.0f * kDegToRad;
        const Vector3 position(centre.x + radius * Mathf::Sin(angle), yPos,
                               centre.z + radius * Mathf::Cos(angle));
        Transform& transform = column->GetTransform();
        transform.SetPosition(position);
        // The forward direction points away from the axis. Its y is 0, so columns stay upright
        // even when yPos differs from the generator's own height.
        transform.SetForward(Vector3(position.x - centre.x, 0.0f, position.z - centre.z));

        ladder->LadderTemplate = config->LadderTemplate;
        auto cells = std::make_shared<CellList>();
        // The grid and the column hold the same list: it is stored here while still empty, and the
        // cells Init puts in it are visible to GetElement without copying back.
        _ladderCells.push_back(cells);
        ladder->Init(config->LadderRange, config->EmptyLadderRange, k, cells, h, config->LadderHeight);
        LadderParentList.emplace_back(ladder);
        Ladder::NoteGridChange();
    }
    LogLevelSize("built");
}

void LevelGenerator::AddLaddersItems() {
    const DataConfigAsset* config = DataManager::BaseDataSO();
    if (!config || _ladderCells.empty()) {
        return;
    }
    const int h = config->OffsetLadderItemsHorizontal;
    const int v = config->OffsetLadderItemsVertical;
    // A spacing of 0 gives a count of 0 instead of a division by zero. With N = 12 and h = 5 there
    // are 2 pickups per level at most; with H = 20 and v = 4 there are 5 levels.
    const int columns = h != 0 ? _width / h : 0;
    const int levels = v != 0 ? _height / v : 0;
    if (levels <= 0) {
        return;
    }
    for (int i = 1; i <= levels; ++i) {
        // Drawn once per level, so the pickups of one level move together and stay h columns
        // apart. With shift 3, h = 5 and N = 12 they fall on x = 8 and on 13, wrapped to 1.
        const int shift = CommonUtils::MinMax(0, v - 1).Random();
        const int y = i * v;
        // Reached when v divides H exactly: with H = 20 and v = 4 the fifth level is y = 20, one
        // above the top cell 19.
        if (y >= _height) {
            return;
        }
        for (int j = 1; j <= columns; ++j) {
            const int x = GetFixedLadderPosition({shift + h * j, y}).x;
            // Tested directly rather than through GetElement, which would log an error for a cell
            // that is merely skipped here.
            if (!InGrid({x, y})) {
                continue;
            }
            const LadderArrayElement& cell =
                (*_ladderCells[static_cast<std::size_t>(x)])[static_cast<std::size_t>(y)];
            Ladder* column = LadderParentList[static_cast<std::size_t>(x)].Get();
            if (cell.Cell == LadderArrayElement::LadderCellEnum::Empty || !column) {
                continue;
            }
            const Vector3 point = column->GetLadderPosition({x, y});
            const Vector3 outward = Vector3(point.x, 0.0f, point.z).Normalized();
            SceneObject* pickup = GetScene().Instantiate(config->LadderItemTemplate, &column->GetTransform());
            if (!pickup) {
                // Logged by the scene; the rest would fail the same way.
                return;
            }
            pickup->GetTransform().SetPosition(point + outward * kPickupOutset);
            pickup->GetTransform().SetRotation(Quaternion::Identity());
            // A pickup needs its cell written into the trigger. One without a LadderTrigger still
            // hangs on the tower, but PickupCount leaves it out.
            if (auto* trigger = pickup->GetComponent<LadderTrigger>()) {
                trigger->Position = {x, y};
            }
        }
    }
}

int LevelGenerator::LadderCellCount() const {
    int count = 0;
    for (const auto& cells : _ladderCells) {
        for (const LadderArrayElement& cell : *cells) {
            count += cell.Cell == LadderArrayElement::LadderCellEnum::Ladder ? 1 : 0;
        }
    }
    return count;
}

// Pickups are direct children of their columns, so the count walks the scene tree instead of
// keeping a tally. Those taken or waiting to be destroyed no longer count.
int LevelGenerator::PickupCount() const {
    int count = 0;
    for (const Ref<Ladder>& column : LadderParentList) {
        if (!column) {
            continue;
        }
        for (const Transform* child : column->GetTransform().Children()) {
            const LadderTrigger* trigger = child->GetObject().GetComponent<LadderTrigger>();
            count += trigger && !trigger->IsTaken() && !child->GetObject().IsPendingDestroy() ? 1 : 0;
        }
    }
    return count;
}

// Called twice per level: "built" comes before AddLaddersItems has run, "ready" after it, so the
// pickup figures of the two lines can differ.
void LevelGenerator::LogLevelSize(const char* moment) const {
    LogSystem::Log("level " + std::string(moment) + ": " + std::to_string(_width) + " columns x " +
                       std::to_string(_height) + " cells, " + std::to_string(LadderCellCount()) +
                       " ladder cells, " + std::to_string(PickupCount()) + " pickups",
                   LogSystem::LogImportance::important);
}

void LevelGenerator::I_LoadingStage(const TARVPayload& data) {
    // Other stage ids, and payloads of another type, are ignored.
    if (const auto* message = PayloadAs<LoadingStage_Message>(data); message && message->StageId == 1) {
        GenerateLadderInRow(0);
    }
}

void LevelGenerator::I_RestartStage(const TARVPayload& data) {
    if (const auto* message = PayloadAs<RestartStage_Message>(data); message && message->StageId == 1) {
        GenerateLadderInRow(0);
    }
}

void LevelGenerator::I_LoadingComplete(const TARVPayload& data) {
    if (!PayloadAs<LoadingComplete_Message>(data)) {
        return;
    }
    // Needs the size set by stage 1, and so must run after it. The body is optional; the pickups
    // are hung either way.
    if (CylinderScaler* body = Cylinder.Get()) {
        body->UpdateSize(_width, _height);
    }
    AddLaddersItems();
    LogLevelSize("ready");
}

// The game manager emits it without a payload.
void LevelGenerator::I_GlobalDestroy(const TARVPayload&) {
    const auto& children = GetTransform().Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        GetScene().Destroy((*it)->GetObject());
    }
    // An empty _ladderCells is what lets GenerateLadderInRow run again, and both lists must go
    // together to keep their shared index.
    _ladderCells.clear();
    LadderParentList.clear();
    Ladder::NoteGridChange();
    _width = 0;
    _height = 0;
}
