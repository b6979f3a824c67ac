#include "bots/BotRouteFlood.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/bots/GridText.h"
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

struct RouteCase {
    const char* name;
    std::vector<std::string> rows;
    Vector2Int start;
    Vector2Int target;
    Route expected;
};

// Grids are drawn top row first; (x, y) counts y from the bottom row.
const RouteCase kCases[] = {
    {"target is the own cell", {"##", "##"}, {1, 0}, {1, 0}, {{1, 0}}},
    {"column wrap to the right across the seam", {"...#", "#..#"}, {3, 0}, {0, 0}, {{0, 0}, {3, 0}}},
    {"column wrap to the left across the seam", {"#...", "#..#"}, {0, 0}, {3, 0}, {{3, 0}, {0, 0}}},
    {"no sideways step under a gap", {"...", "###"}, {1, 0}, {0, 0}, {}},
    {"no sideways step on the top row", {"###", "..#", "..#"}, {2, 2}, {1, 2}, {}},
    {"straight up a continuous column",
     {".#.", ".#.", ".#.", ".#.", ".#."},
     {1, 0},
     {1, 4},
     {{1, 4}, {1, 3}, {1, 2}, {1, 1}, {1, 0}}},
    {"empty start cell still floods", {".#", "..", ".#"}, {1, 1}, {1, 2}, {{1, 2}, {1, 1}}},
    {"target outside the grid to the right", {"##", "##"}, {0, 0}, {2, 0}, {}},
    {"target above the grid", {"##", "##"}, {0, 0}, {0, 2}, {}},
    {"target below the grid", {"##", "##"}, {0, 0}, {0, -1}, {}},
    {"start outside the grid", {"##", "##"}, {0, 5}, {0, 0}, {}},
    {"unreachable target behind a gap", {"#", ".", "#"}, {0, 0}, {0, 2}, {}},
    {"target on a gap", {"##", "#."}, {0, 0}, {1, 0}, {}},
    // Ties, read from the target back. (2,1) from (0,2): both the cell above and the cell to the
    // left are two steps from the start; above is taken.
    {"ties take above before the sides",
     {"#######", "#######", "#######", "#######"},
     {0, 2},
     {2, 1},
     {{2, 1}, {2, 2}, {1, 2}, {0, 2}}},
    // (2,1) from (0,0): below and left are both two steps away; below is taken.
    {"ties take below before the sides",
     {"#######", "#######"},
     {0, 0},
     {2, 1},
     {{2, 1}, {2, 0}, {1, 0}, {0, 0}}},
    // (0,0) from (3,0) on six columns: three steps either way round; left, across the seam, wins.
    {"ties take left before right", {"######", "######"}, {3, 0}, {0, 0}, {{0, 0}, {5, 0}, {4, 0}, {3, 0}}},
};

void PrintTo(const RouteCase& c, std::ostream* os) {
    *os << c.name;
}

class RouteCases : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RouteCases, FloodAndReferenceGiveTheExpectedRoute) {
    const RouteCase& c = GetParam();
    const LadderGridCells grid = GridFromText(c.rows);
    BotRouteFlood flood;
    const Route game = flood.GetPath(grid, c.start, c.target);
    CellsAsGrid view(grid);
    OraclePathSearch<CellsAsGrid> oracle(view, grid.Width, grid.Height);
    const Route reference = oracle.GetPath(c.start, c.target);
    EXPECT_EQ(Show(reference), Show(c.expected)) << c.name;
    EXPECT_EQ(Show(game), Show(c.expected)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, RouteCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RouteCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p) {
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

TEST(BotRouteFlood, LadderPlacedAfterASearchIsUsedByTheNext) {
    LadderGridCells grid = GridFromText({"#", ".", "#"});
    BotRouteFlood flood;
    CellsAsGrid view(grid);
    OraclePathSearch<CellsAsGrid> oracle(view, grid.Width, grid.Height);
    EXPECT_TRUE(flood.GetPath(grid, {0, 0}, {0, 2}).empty());
    EXPECT_TRUE(oracle.GetPath({0, 0}, {0, 2}).empty());
    grid.SetLadder(0, 1);
    const Route expected{{0, 2}, {0, 1}, {0, 0}};
    EXPECT_EQ(Show(flood.GetPath(grid, {0, 0}, {0, 2})), Show(expected));
    EXPECT_EQ(Show(oracle.GetPath({0, 0}, {0, 2})), Show(expected));
}

// A winding tower: every fifth row is a gap band with one opening, on alternate sides, so routes
// zigzag and the waiting sources of a kept flood spread over long distances. Searches from one
// start alternate between the top, the bottom and the middle (each row change re-sorts what
// waits, and far ones grow the buckets); each must match the reference.
TEST(BotRouteFlood, AKeptFloodAimedAtRowsFarApartAnswersLikeTheReference) {
    LadderGridCells grid;
    grid.Resize(12, 61);
    for (int y = 0; y < grid.Height; ++y) {
        for (int x = 0; x < grid.Width; ++x) {
            const bool band = y % 5 == 3;
            const int opening = (y / 5) % 2 == 0 ? 1 : grid.Width - 2;
            if (!band || x == opening) {
                grid.SetLadder(x, y);
            }
        }
    }
    CellsAsGrid view(grid);
    OraclePathSearch<CellsAsGrid> oracle(view, grid.Width, grid.Height);
    const Vector2Int starts[] = {{6, 30}, {0, 0}, {11, 60}};
    const int rows[] = {60, 0, 31, 59, 1, 44, 12, 60, 0};
    int reached = 0;
    for (const Vector2Int& start : starts) {
        BotRouteFlood flood;
        for (int i = 0; i < 27; ++i) {
            const Vector2Int target{(i * 5) % grid.Width, rows[i % 9]};
            const Route expected = oracle.GetPath(start, target);
            ASSERT_EQ(Show(flood.GetPath(grid, start, target)), Show(expected))
                << "from (" << start.x << "," << start.y << ") to (" << target.x << "," << target.y << ")";
            reached += expected.empty() ? 0 : 1;
        }
    }
    // Nearly all are reachable (only band cells are gaps); the far ones wind through every band.
    EXPECT_GT(reached, 60);
}

TEST(BotRouteFlood, SearchFromAKeptFloodAllocatesOnlyItsResult) {
    LadderGridCells grid;
    grid.Resize(40, 60);
    for (int x = 0; x < grid.Width; ++x) {
        for (int y = 0; y < grid.Height; ++y) {
            if ((y % 7) != 3 || x % 3 == 0) {
                grid.SetLadder(x, y);
            }
        }
    }
    BotRouteFlood flood;
    // The first search floods the whole grid (the target is on a gap, so it is unreachable).
    ASSERT_TRUE(flood.GetPath(grid, {1, 0}, {1, 3}).empty());
    {
        AllocationScope scope;
        const Route route = flood.GetPath(grid, {1, 0}, {21, 59});
        EXPECT_FALSE(route.empty());
        EXPECT_EQ(scope.Allocations(), 1u);
    }
    {
        AllocationScope scope;
        EXPECT_TRUE(flood.GetPath(grid, {1, 0}, {2, 3}).empty());
        EXPECT_EQ(scope.Allocations(), 0u);
    }
}

}  // namespace

namespace {

TEST(BotRouteFlood, StepCapEndsTheSearchAtThatDistance) {
    const LadderGridCells grid = GridFromText({".#.", ".#.", ".#.", ".#.", ".#."});
    BotRouteFlood flood;
    const Route expected{{1, 4}, {1, 3}, {1, 2}, {1, 1}, {1, 0}};
    EXPECT_EQ(Show(flood.GetPath(grid, {1, 0}, {1, 4}, 4)), Show(expected));
    EXPECT_TRUE(flood.GetPath(grid, {1, 0}, {1, 4}, 3).empty());
    EXPECT_EQ(Show(flood.GetPath(grid, {1, 0}, {1, 3}, 3)), Show(Route{{1, 3}, {1, 2}, {1, 1}, {1, 0}}));
    EXPECT_EQ(Show(flood.GetPath(grid, {1, 0}, {1, 0}, 0)), Show(Route{{1, 0}}));
    EXPECT_TRUE(flood.GetPath(grid, {1, 0}, {1, 1}, 0).empty());
}

}  // namespace
