/*
 * Checks the generated grid: its layout, run lengths, safe zones, index wrapping, out-of-range
 * access, and the cycle of teardown and rebuild. Most tests set the configuration, call Build and
 * then read cells through the generator, whose columns expose the same cells in their own lists.
 * Run lengths are pinned with ranges such as (1, 2), whose upper end is never drawn, so the
 * outcome does not depend on the random numbers. A second build needs the GlobalDestroy event
 * first, and the old objects leave the scene with the next loop step.
 */
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/GameUtils.h"
#include "level/LadderTrigger.h"
#include "tests/level/LevelTestSupport.h"
#include "tests/support/MathExpect.h"

using namespace Assets::Scripts::Interfaces;

namespace {

using GeneratorTest = LevelTest;

TEST_F(GeneratorTest, BuildsTheGridWithItsInvariants) {
    Build(60, 80, false);
    ASSERT_EQ(generator->Width(), 60);
    ASSERT_EQ(generator->Height(), 80);
    ASSERT_EQ(generator->LadderParentList.size(), 60u);
    int ladders = 0;
    for (int x = 0; x < 60; ++x) {
        Ladder* column = generator->LadderParentList[static_cast<std::size_t>(x)].Get();
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->RowId, x);
        EXPECT_EQ(&column->GetTransform().Parent()->GetObject(), &generator->GetObject());
        EXPECT_EQ(column->LadderTemplate, "LadderSegment");
        ASSERT_EQ(column->LadderCellsList->size(), 80u);
        int columnLadders = 0;
        for (int y = 0; y < 80; ++y) {
            const auto& cell = (*column->LadderCellsList)[static_cast<std::size_t>(y)];
            EXPECT_EQ(cell.Id, Vector2Int(x, y));
            // The generator's lookup and the column's own list must agree on every cell, since
            // callers use both.
            EXPECT_EQ(generator->GetElement({x, y}).Cell, cell.Cell);
            columnLadders += cell.Cell == Cell::Ladder ? 1 : 0;
        }
        // One segment per ladder cell, at its height in the column.
        ASSERT_EQ(static_cast<int>(column->Segments().size()), columnLadders);
        for (const Vector3& segment : column->Segments()) {
            EXPECT_EQ(segment.x, 0.0f);
            EXPECT_EQ(segment.z, 0.0f);
            // Dividing by the half-unit cell height turns a segment back into its row, for example
            // 3.5 / 0.5 = 7; rounding absorbs float error.
            EXPECT_EQ(CellAt(x, static_cast<int>(std::lround(segment.y / 0.5f))), Cell::Ladder);
        }
        ladders += columnLadders;
    }
    EXPECT_EQ(generator->LadderCellCount(), ladders);
    EXPECT_TRUE(
        log.Contains("level built: 60 columns x 80 cells, " + std::to_string(ladders) + " ladder cells"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(GeneratorTest, ColumnsStandEvenlyAroundTheAxisFacingOutward) {
    Build(60, 80, false);
    // Sixty columns half a unit apart make a circumference of 30, so the radius is 30 / 6.283,
    // about 4.775. The 4.7 limits at the end of the test sit just below it.
    const float radius = 0.5f * 60 / 6.2831855f;
    for (const int k : {0, 1, 15, 30, 59}) {
        SCOPED_TRACE(k);
        const Transform& column = generator->LadderParentList[static_cast<std::size_t>(k)]->GetTransform();
        const float angle = -6.2831855f * static_cast<float>(k) / 60.0f;
        const Vector3 expected(radius * std::sin(angle), 0.0f, radius * std::cos(angle));
        EXPECT_TRUE(Near(column.Position(), expected, 1e-4f));
        // The ring is centred on the origin, so a column's normalized position is also its outward
        // direction.
        EXPECT_TRUE(Near(column.Forward(), expected.Normalized(), 1e-4f));
        EXPECT_TRUE(Near(column.Up(), Vector3::Up(), 1e-4f));
        // Cell (k, y) stands at height LadderHeight * y.
        EXPECT_TRUE(Near(generator->GetCellWorldPosition({k, 7}), expected + Vector3(0, 3.5f, 0), 1e-4f));
    }
    // Column 0 on +z, indices advancing in the negative angular direction (column 15 on -x).
    EXPECT_GT(generator->LadderParentList[0]->GetTransform().Position().z, 4.7f);
    EXPECT_LT(generator->LadderParentList[15]->GetTransform().Position().x, -4.7f);
    // This is the straight chord between neighbours, slightly shorter than the 0.5 arc: about
    // 0.4998, which the tolerance allows.
    EXPECT_NEAR(Vector3::Distance(generator->LadderParentList[0]->GetTransform().Position(),
                                  generator->LadderParentList[1]->GetTransform().Position()),
                0.5f, 1e-3f);
}

// LadderRange (1, 2) gives runs of 1 ladder; EmptyLadderRange (50, 51) gaps of 50 cells.
TEST_F(GeneratorTest, SafeZonesForceLaddersWhateverTheRunsSay) {
    struct Case {
        int Start, End;
        std::vector<int> Ladders;
        std::vector<int> Gaps;
    };
    // Without safe zones the runs give a ladder at row 0, a gap over rows 1 to 50, a ladder at 51
    // and a gap from 52 up. The first case forces rows 0 to 2 and 77 to 79 on top of that. Row 51
    // stays a ladder in both, so forced rows do not shift the run sequence.
    const Case cases[] = {
        {2, 3, {0, 1, 2, 51, 77, 78, 79}, {3, 4, 50, 52, 76}},
        {0, 0, {0, 51}, {1, 2, 3, 50, 52, 77, 78, 79}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Start);
        config->StartLadderSafeZone = c.Start;
        config->EndLadderSafeZone = c.End;
        config->LadderRange = {1, 2};
        config->EmptyLadderRange = {50, 51};
        Build(12, 80, false);
        for (int x = 0; x < 12; ++x) {
            for (const int y : c.Ladders) {
                EXPECT_EQ(CellAt(x, y), Cell::Ladder) << x << ", " << y;
            }
            for (const int y : c.Gaps) {
                EXPECT_EQ(CellAt(x, y), Cell::Empty) << x << ", " << y;
            }
        }
        // A build on top of an existing level is refused, so the old one has to be torn down
        // before the next case; the step then removes its objects from the scene.
        TARV::Emit(TARV::Events::GlobalDestroy);
        loop.Step();
    }
}

TEST_F(GeneratorTest, RunOfOneFlipsAfterASingleCell) {
    config->LadderRange = {1, 2};
    config->EmptyLadderRange = {1, 2};
    Build(3, 20, false);
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 20; ++y) {
            // Both ranges can only yield 1, so ladder and gap alternate from a ladder at row 0,
            // and even rows are ladders.
            EXPECT_EQ(CellAt(x, y), y % 2 == 0 ? Cell::Ladder : Cell::Empty) << x << ", " << y;
        }
    }
}

// A range that yields 0 would never end its run: the column would be one endless stretch.
TEST_F(GeneratorTest, ZeroRunEndsLikeARunOfOne) {
    config->LadderRange = {0, 1};
    config->EmptyLadderRange = {0, 1};
    Build(2, 6, false);
    for (int y = 0; y < 6; ++y) {
        EXPECT_EQ(CellAt(0, y), y % 2 == 0 ? Cell::Ladder : Cell::Empty) << y;
    }
}

// With the default ranges, ladder stretches run 5 to 14 cells and gaps 5 or 6 (the stretches cut
// by the grid's ends aside).
TEST_F(GeneratorTest, DefaultRunsStayInTheirRanges) {
    Build(100, 130, false);
    std::set<int> ladderRuns;
    std::set<int> gapRuns;
    for (int x = 0; x < 100; ++x) {
        int start = 0;
        // The loop runs one past the last row so that the top stretch is closed too. The bounds
        // test must stay ahead of CellAt, because reading row 130 would log an error.
        for (int y = 1; y <= 130; ++y) {
            if (y < 130 && CellAt(x, y) == CellAt(x, start)) {
                continue;
            }
            // A stretch counts only if it both starts and ends inside the grid. One touching row 0
            // or the top may be cut short or lengthened by a safe zone and says nothing about the
            // drawn length.
            if (start > 0 && y < 130) {
                (CellAt(x, start) == Cell::Ladder ? ladderRuns : gapRuns).insert(y - start);
            }
            start = y;
        }
    }
    ASSERT_FALSE(ladderRuns.empty());
    ASSERT_FALSE(gapRuns.empty());
    EXPECT_GE(*ladderRuns.begin(), 5);
    EXPECT_LE(*ladderRuns.rbegin(), 14);
    // Set equality asks for more than the bounds above: both lengths, 5 and 6, must actually turn
    // up among the hundred columns.
    EXPECT_EQ(gapRuns, (std::set<int>{5, 6}));
}

TEST_F(GeneratorTest, FixedLadderPositionWrapsXOnce) {
    Build(60, 80, false);
    // The two directions differ. 123 comes back as 3, its remainder by 60, while -61 gets 60 added
    // a single time and stays at -1. The y value passes through unchanged, even when negative.
    const struct {
        int X, Expected;
    } cases[] = {{-1, 59}, {60, 0}, {123, 3}, {-61, -1}, {0, 0}, {59, 59}, {30, 30}};
    for (const auto& c : cases) {
        EXPECT_EQ(generator->GetFixedLadderPosition({c.X, 17}), Vector2Int(c.Expected, 17)) << c.X;
        EXPECT_EQ(generator->GetCorrectXLadderPosition(c.X, -4), Vector2Int(c.Expected, -4)) << c.X;
    }
}

TEST_F(GeneratorTest, CheckPositionValueWrapsOneStep) {
    // Here the cap is added or subtracted at most once in either direction: 125 becomes 65 and
    // -130 becomes -70. The result is in range only if the input was at most one cap outside it.
    const struct {
        int Value, Cap, Expected;
    } cases[] = {{-1, 60, 59}, {60, 60, 0},     {125, 60, 65}, {0, 60, 0},
                 {59, 60, 59}, {-130, 60, -70}, {80, 80, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(GameUtils::CheckPositionValue(c.Value, c.Cap), c.Expected) << c.Value << " / " << c.Cap;
    }
}

TEST_F(GeneratorTest, FixCoordinationWrapsByTheRecordedSize) {
    // No level is built here: the wrap takes its limits from the player record, x from LadderCount
    // and y from LadderHeightSegments. It changes the position in place, a single step per axis,
    // so (125, 165) becomes (65, 85).
    DataManager::PlayerData()->LadderCount = 60;
    DataManager::PlayerData()->LadderHeightSegments = 80;
    const struct {
        Vector2Int In, Out;
    } cases[] = {{{-1, 80}, {59, 0}}, {{60, -1}, {0, 79}}, {{5, 7}, {5, 7}}, {{125, 165}, {65, 85}}};
    for (const auto& c : cases) {
        Vector2Int position = c.In;
        GameUtils::FixCoordination(position);
        EXPECT_EQ(position, c.Out) << c.In.x << ", " << c.In.y;
    }
}

// Out-of-range reads are gaps nobody can climb; writes change nothing. One error line each.
TEST_F(GeneratorTest, OutOfRangeAccessIsALoggedGap) {
    // A start zone taller than the grid turns every cell into a ladder whatever the runs draw, so
    // the total is exactly 10 * 20 = 200.
    config->StartLadderSafeZone = 200;
    Build(10, 20, false);
    const int laddersBefore = generator->LadderCellCount();
    for (const Vector2Int position :
         {Vector2Int(-1, 0), Vector2Int(10, 0), Vector2Int(0, -1), Vector2Int(0, 20)}) {
        SCOPED_TRACE(std::to_string(position.x) + ", " + std::to_string(position.y));
        // Clearing before each access ties the single error line to that one call.
        log.Clear();
        const auto cell = generator->GetElement(position);
        EXPECT_EQ(cell.Cell, Cell::Empty);
        // The stand-alone cell returned for a bad position still carries the position that was
        // asked for.
        EXPECT_EQ(cell.Id, position);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        log.Clear();
        generator->AddLadder(position);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
    EXPECT_EQ(generator->LadderCellCount(), laddersBefore);
    EXPECT_EQ(laddersBefore, 200);
}

TEST_F(GeneratorTest, AddLadderClosesAGapInTheSharedCells) {
    config->LadderRange = {1, 2};
    config->EmptyLadderRange = {1, 2};
    Build(4, 10, false);
    Ladder& column = *generator->LadderParentList[2];
    const std::size_t segments = column.Segments().size();
    // With runs of one, odd rows are gaps, so row 3 is certain to be open before the ladder is
    // added.
    ASSERT_EQ(CellAt(2, 3), Cell::Empty);
    generator->AddLadder({2, 3});
    EXPECT_EQ(CellAt(2, 3), Cell::Ladder);
    EXPECT_EQ((*column.LadderCellsList)[3].Cell, Cell::Ladder);
    ASSERT_EQ(column.Segments().size(), segments + 1);
    // The new segment goes to the end of the list, not in height order, and stands at 3 * 0.5 =
    // 1.5.
    EXPECT_TRUE(Near(column.Segments().back(), Vector3(0, 1.5f, 0)));
    EXPECT_EQ(CellAt(1, 3), Cell::Empty);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(GeneratorTest, SecondBuildWithoutTheDestroyIsRefused) {
    Build(10, 20, false);
    const Ladder* first = generator->LadderParentList[0].Get();
    log.Clear();
    Build(30, 40, false);
    // The refusal shows as one log line naming the event that has to come first; the size, the
    // column objects and the child count stay those of the first build.
    EXPECT_EQ(log.Count("GlobalDestroy"), 1);
    EXPECT_EQ(generator->Width(), 10);
    EXPECT_EQ(generator->Height(), 20);
    EXPECT_EQ(generator->LadderParentList[0].Get(), first);
    EXPECT_EQ(generator->GetTransform().ChildCount(), 10);
}

// A recompute during the race (a finish or a fall) writes the next level's size; this level's
// top row stays where it was built.
TEST_F(GeneratorTest, TheLevelKeepsItsHeightWhenTheRecordChanges) {
    config->StartLadderSafeZone = 200;
    Build(10, 80);
    DataManager::PlayerData()->LadderHeightSegments = 85;
    DataManager::PlayerData()->LadderCount = 18;
    EXPECT_EQ(generator->Height(), 80);
    EXPECT_EQ(generator->Width(), 10);
    EXPECT_EQ(CellAt(3, 79), Cell::Ladder);
    log.Clear();
    // Row 80 would fit the recorded height of 85, but the bounds are those of the built grid, so
    // it reads as an out-of-range gap with one error.
    EXPECT_EQ(CellAt(3, 80), Cell::Empty);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(GeneratorTest, RebuildAfterTheGlobalDestroyLeavesNoStaleColumn) {
    config->StartLadderSafeZone = 200;
    Build(60, 80);
    ASSERT_GT(generator->PickupCount(), 0);
    // The pointer is kept so that the end of the test can tell a surviving body from a newly
    // created one.
    SceneObject* body = scene.Find("TowerBody");
    ASSERT_NE(body, nullptr);

    TARV::Emit(TARV::Events::GlobalDestroy);
    // The generator forgets its size and columns as soon as the event is emitted, before any frame
    // runs; the scene objects are gone only after the step below.
    EXPECT_EQ(generator->Width(), 0);
    EXPECT_TRUE(generator->LadderParentList.empty());
    loop.Step();
    EXPECT_EQ(generator->GetTransform().ChildCount(), 0);
    EXPECT_TRUE(scene.FindObjectsOfType<Ladder>(true).empty());
    EXPECT_TRUE(scene.FindObjectsOfType<LadderTrigger>(true).empty());

    DataManager::PlayerData()->LadderCount = 40;
    DataManager::PlayerData()->LadderHeightSegments = 50;
    // The rebuild takes its size from the player record, so both values must be written before
    // this message.
    TARV::Emit(std::make_shared<RestartStage_Message>(1));
    TARV::Emit(std::make_shared<LoadingComplete_Message>());
    loop.Step();

    EXPECT_EQ(generator->Width(), 40);
    EXPECT_EQ(generator->Height(), 50);
    EXPECT_EQ(generator->GetTransform().ChildCount(), 40);
    const auto columns = scene.FindObjectsOfType<Ladder>(true);
    ASSERT_EQ(columns.size(), 40u);
    for (int x = 0; x < 40; ++x) {
        EXPECT_EQ(generator->LadderParentList[static_cast<std::size_t>(x)]->RowId, x);
        EXPECT_EQ(generator->LadderParentList[static_cast<std::size_t>(x)]->LadderCellsList->size(), 50u);
    }
    for (const LadderTrigger* pickup : scene.FindObjectsOfType<LadderTrigger>(true)) {
        // A pickup left from the 60 by 80 level could lie outside the new bounds, which these
        // limits would catch.
        EXPECT_LT(pickup->Position.x, 40);
        EXPECT_LT(pickup->Position.y, 50);
    }
    // The body, cap and multiplier column survive and follow the new size.
    EXPECT_EQ(scene.Find("TowerBody"), body);
    EXPECT_NE(scene.Find("TowerCap"), nullptr);
    EXPECT_NE(scene.Find("MultiplierColumn"), nullptr);
    // The body is a tenth of the column count wide and half the cell count high: 40 gives 4 and 50
    // gives 25.
    EXPECT_TRUE(Near(body->GetTransform().LocalScale(), Vector3(4, 25, 4)));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(GeneratorTest, OtherStagesAndPayloadsBuildNothing) {
    DataManager::PlayerData()->LadderCount = 10;
    DataManager::PlayerData()->LadderHeightSegments = 20;
    for (const int stage : {0, 2, 9}) {
        TARV::Emit(std::make_shared<LoadingStage_Message>(stage));
        TARV::Emit(std::make_shared<RestartStage_Message>(stage));
    }
    // This pairs the loading event with the payload of the restart event. Even with the right
    // stage number, the mismatched pair must not start a build.
    TARV::Emit(TARV::Events::LoadingStage, std::make_shared<RestartStage_Message>(1));
    EXPECT_EQ(generator->Width(), 0);
    EXPECT_EQ(generator->GetTransform().ChildCount(), 0);
    // The same payload under its own event does build, which proves that the refusals above came
    // from the stage or the pairing and not from the setup.
    TARV::Emit(std::make_shared<RestartStage_Message>(1));
    EXPECT_EQ(generator->Width(), 10);
}

}  // namespace
