#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bus/Interfaces.h"
#include "platform/core/Vector2Int.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class Ladder;
class CylinderScaler;

// Builds the tower grid of a level: N columns evenly spaced on a circle around the generator's
// position, each a stack of H cells that are ladders or gaps. Columns are child objects of the
// generator (one object per column, holding its segments as data); pickups are children of their
// column. N and H are fixed when the level is built (from the player record written by the
// difficulty recompute) and stay until the global destroy, whatever the difficulty does meanwhile.
class LevelGenerator : public Component,
                       public TARVListener,
                       public Assets::Scripts::Interfaces::ILoadingStage,
                       public Assets::Scripts::Interfaces::IRestartStage,
                       public Assets::Scripts::Interfaces::ILoadingComplete,
                       public Assets::Scripts::Interfaces::IGlobalDestroy {
public:
    // One grid cell; Id always equals its place in the grid.
    struct LadderArrayElement {
        enum class LadderCellEnum : std::int32_t { Empty = 0, Ladder = 1 };

        Vector2Int Id;
        LadderCellEnum Cell = LadderCellEnum::Empty;
    };
    using CellList = std::vector<LadderArrayElement>;

    // One column per x; index = x. Cleared by the global destroy.
    std::vector<Ref<Ladder>> LadderParentList;
    // The tower body sized to the grid; set by the scene.
    Ref<CylinderScaler> Cylinder;

    // Columns (N) and cells per column (H) of the level built now; 0 before the first build and
    // after the global destroy.
    int Width() const { return _width; }
    int Height() const { return _height; }

    // The cell at position. A column or height outside the grid logs one error and gives an Empty
    // cell (a gap nobody can climb) with Id = position.
    LadderArrayElement GetElement(const Vector2Int& position) const;
    // Turns the gap at position into a ladder through its column. Outside the grid: logged,
    // nothing changes.
    void AddLadder(const Vector2Int& position);
    // x wrapped into [0, N) by one step: x < 0 gives x + N, x >= N gives x mod N; y unchanged.
    Vector2Int GetFixedLadderPosition(const Vector2Int& position) const;
    Vector2Int GetCorrectXLadderPosition(int x, int y) const { return GetFixedLadderPosition({x, y}); }
    // World point of a cell (the column's local point (0, LadderHeight * y, 0)); the generator's
    // position for a cell outside the grid (logged).
    Vector3 GetCellWorldPosition(const Vector2Int& position) const;

    // Builds the N columns at world height yPos. Refused (logged) while a level stands: the
    // global destroy comes first.
    void GenerateLadderInRow(float yPos);
    // Hangs the pickups on the ladder cells (see OffsetLadderItemsHorizontal / Vertical).
    void AddLaddersItems();

    // Counts of the level built now, for the log and the tests.
    int LadderCellCount() const;
    int PickupCount() const;

    void I_LoadingStage(const TARVPayload& data) override;
    void I_RestartStage(const TARVPayload& data) override;
    void I_LoadingComplete(const TARVPayload& data) override;
    void I_GlobalDestroy(const TARVPayload& data) override;

    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::ILoadingStage, Assets::Scripts::Interfaces::IRestartStage,
                  Assets::Scripts::Interfaces::ILoadingComplete, Assets::Scripts::Interfaces::IGlobalDestroy>(
            this);
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool InGrid(const Vector2Int& position) const;
    void LogLevelSize(const char* moment) const;

    // Key = x, list index = y; shared with the column's LadderCellsList.
    std::vector<std::shared_ptr<CellList>> _ladderCells;
    int _width = 0;
    int _height = 0;
};
