#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bots/BotPathSearcher.h"
#include "characters/LadderMove.h"
#include "platform/scene/SceneObject.h"
#include "tests/bots/BotTestSupport.h"
#include "tests/bots/OraclePathSearch.h"
#include "tests/support/AllocationCounter.h"

namespace {

using Route = std::vector<Vector2Int>;

std::string Show(const Route& route) {
    std::string text;
    for (const Vector2Int& p : route) {
        text += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    }
    return text.empty() ? "empty" : text;
}

class RouteIdentityTest : public BotLevelTest {
protected:
    // A character standing anywhere on the grid with the searcher beside its movement.
    BotPathSearcher& MakeSearcher() {
        SceneObject& bot = scene.CreateObject("Bot");
        move = &bot.AddComponent<LadderMove>();
        move->Setup({0, 0}, generator, nullptr);
        return bot.AddComponent<BotPathSearcher>();
    }
    LadderMove* move = nullptr;
};

TEST_F(RouteIdentityTest, GameSearcherReturnsTheReferenceRouteOnRandomGrids) {
    struct Size {
        int Columns, Rows, Cases;
    };
    // Grids with gaps long and frequent enough that many targets are cut off; fixed here so that
    // tuning the shipped tower does not change the mix of answers.
    config->LadderRange = {6, 16};
    config->EmptyLadderRange = {3, 6};
    config->StartLadderSafeZone = 4;
    config->EndLadderSafeZone = 3;
    // Several sizes from the real generator, up to a large tower of a high difficulty.
    const Size sizes[] = {{1, 6, 300},    {2, 9, 400},    {5, 12, 1500},  {9, 25, 2000},
                          {16, 40, 2000}, {33, 60, 2000}, {60, 80, 1500}, {100, 130, 500}};
    int total = 0;
    int reached = 0;
    int unreachable = 0;
    int outside = 0;
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.Columns) + " x " + std::to_string(size.Rows));
        Build(size.Columns, size.Rows);
        ASSERT_EQ(generator->Height(), size.Rows);
        BotPathSearcher& searcher = MakeSearcher();
        OraclePathSearch<LevelGenerator> oracle(*generator, size.Columns, size.Rows);
        Vector2Int start{0, 0};
        for (int i = 0; i < size.Cases; ++i) {
            // A new start now and then; several targets per start exercise the kept flood.
            if (i % 4 == 0) {
                start = {Random::Range(0, size.Columns), Random::Range(0, size.Rows)};
                if (i % 97 == 0) {
                    start.y = size.Rows;  // outside: no route at all
                }
                move->Setup(start, generator, nullptr);
            }
            Vector2Int target;
            switch (i % 5) {
                case 0:  // far: the top row
                    target = {Random::Range(0, size.Columns), size.Rows - 1};
                    break;
                case 1:  // around and outside the grid
                    target = {Random::Range(-2, size.Columns + 2), Random::Range(-2, size.Rows + 2)};
                    break;
                default:
                    target = {Random::Range(0, size.Columns), Random::Range(0, size.Rows)};
                    break;
            }
            // A ladder placed between searches, in a gap.
            if (i % 7 == 3) {
                const Vector2Int gap{Random::Range(0, size.Columns), Random::Range(0, size.Rows)};
                if (!IsLadder(gap.x, gap.y)) {
                    generator->AddLadder(gap);
                }
            }
            const Route expected = oracle.GetPath(start, target);
            const Route actual = searcher.GetPath(target, false);
            ASSERT_EQ(Show(actual), Show(expected)) << "case " << i << " from (" << start.x << "," << start.y
                                                    << ") to (" << target.x << "," << target.y << ")";
            ++total;
            const bool inGrid =
                target.x >= 0 && target.x < size.Columns && target.y >= 0 && target.y < size.Rows;
            if (!inGrid) {
                ++outside;
            } else if (expected.empty()) {
                ++unreachable;
            } else {
                ++reached;
            }
        }
        DestroyLevel();
    }
    EXPECT_GE(total, 10000);
    // The mix really holds all three kinds of answer.
    EXPECT_GT(reached, 1000);
    EXPECT_GT(unreachable, 1000);
    EXPECT_GT(outside, 500);
    std::printf("route identity: %d cases, %d reached, %d unreachable, %d outside the grid\n", total, reached,
                unreachable, outside);
}

TEST_F(RouteIdentityTest, LadderPlacedDuringTheRaceIsUsedByTheNextSearch) {
    // Every column has its gap on rows 3 and 4, so nothing leads around it.
    config->StartLadderSafeZone = 0;
    config->EndLadderSafeZone = 0;
    config->LadderRange = {3, 4};
    config->EmptyLadderRange = {2, 3};
    Build(6, 10);
    ASSERT_FALSE(IsLadder(2, 3));
    BotPathSearcher& searcher = MakeSearcher();
    move->Setup({2, 0}, generator, nullptr);
    EXPECT_TRUE(searcher.GetPath({2, 5}, false).empty());
    generator->AddLadder({2, 3});
    EXPECT_TRUE(searcher.GetPath({2, 5}, false).empty());
    generator->AddLadder({2, 4});
    const Route expected{{2, 5}, {2, 4}, {2, 3}, {2, 2}, {2, 1}, {2, 0}};
    EXPECT_EQ(Show(searcher.GetPath({2, 5}, false)), Show(expected));
}

TEST_F(RouteIdentityTest, SearchFromAKeptFloodAllocatesOnlyItsResult) {
    Build(100, 130);
    BotPathSearcher& searcher = MakeSearcher();
    move->Setup({4, 0}, generator, nullptr);
    // Outside the grid answers at once; a gap is never reached, so this one floods everything.
    Vector2Int gap{-1, -1};
    for (int y = 128; y > 0 && gap.x < 0; --y) {
        for (int x = 0; x < 100; ++x) {
            if (!IsLadder(x, y)) {
                gap = {x, y};
                break;
            }
        }
    }
    ASSERT_GE(gap.x, 0);
    ASSERT_TRUE(searcher.GetPath(gap, false).empty());
    {
        AllocationScope scope;
        const Route route = searcher.GetPath({50, 129}, false);
        EXPECT_EQ(scope.Allocations(), 1u);
        EXPECT_FALSE(route.empty());
    }
    {
        AllocationScope scope;
        const Route none = searcher.GetPath(gap, false);
        EXPECT_EQ(scope.Allocations(), 0u);
        EXPECT_TRUE(none.empty());
    }
}

}  // namespace
