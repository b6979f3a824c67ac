/*
 * Places bots on small ladder grids and checks which pattern BotController settles on and which
 * route it plans. CheckPattern returns a new route, target cell first, or an empty one when it
 * keeps the held pattern or finds nothing to do. Steer acts on that plan and moves CurrentPattern
 * along, so tests call it to get past the initial agressive pattern. Rivals become known by
 * calling the sensor's OnTriggerEnter by hand, after a loop step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bots/BotTestSupport.h"

namespace {

using Route = std::vector<Vector2Int>;
using P = BotPatternType;

TEST(BotControllerDirection, SeamAndPlainSteps) {
    struct Case {
        Vector2Int Start, Finish;
        Vector2 Expected;
    };
    // With 16 columns, 15 and 0 are neighbours: from 15 to 0 the plain difference is -15, but the
    // expected direction is +1.
    const int columns = 16;
    const Case cases[] = {
        {{15, 3}, {0, 3}, {1, 0}},   // across the seam to the right
        {{0, 3}, {15, 3}, {-1, 0}},  // across the seam to the left
        {{4, 3}, {5, 3}, {1, 0}},       {{4, 3}, {3, 3}, {-1, 0}}, {{4, 3}, {4, 4}, {0, 1}},
        {{4, 3}, {4, 2}, {0, -1}},      {{4, 3}, {4, 3}, {0, 0}},  // standing in the cell: no move
        {{4, 3}, {7, 7}, {0.6f, 0.8f}},
    };
    for (const Case& c : cases) {
        const Vector2 d = BotController::GetDirection(c.Start, c.Finish, columns);
        EXPECT_NEAR(d.x, c.Expected.x, 1e-6f) << c.Start.x << "," << c.Start.y << " -> " << c.Finish.x;
        EXPECT_NEAR(d.y, c.Expected.y, 1e-6f) << c.Start.x << "," << c.Start.y << " -> " << c.Finish.x;
    }
}

class BotControllerTest : public BotsTest {};

TEST_F(BotControllerTest, RivalInTheSameColumnIsApproachedFromTheRight) {
    AllLadders();
    Build(10, 12);
    LadderMove& bot = SpawnBot({3, 2}, {P::agressive});
    LadderMove& rival = SpawnBot({3, 6}, {}, "Rival");
    loop.Step();
    SensorOf(bot).OnTriggerEnter(BodyOf(rival));
    BotController& controller = ControllerOf(bot);
    // The pattern starts as agressive, so the first evaluation keeps (nothing held).
    EXPECT_TRUE(controller.CheckPattern().empty());
    bot.IsCanMove = true;
    // Nothing is held, so this Steer drops the initial agressive to NONE, and the next
    // CheckPattern really plans.
    controller.Steer();
    EXPECT_EQ(controller.CurrentPattern(), P::NONE);
    const Route route = controller.CheckPattern();
    ASSERT_GE(route.size(), 3u);
    // Read from the end, the bot leaves (3, 2), comes to (4, 6) on the rival's right and only then
    // steps into the rival's cell (3, 6).
    EXPECT_EQ(route[0], Vector2Int(3, 6));
    EXPECT_EQ(route[1], Vector2Int(4, 6));
    EXPECT_EQ(route.back(), Vector2Int(3, 2));
    EXPECT_EQ(controller.CurrentPattern(), P::agressive);
}

TEST_F(BotControllerTest, RivalInTheLastColumnIsSkippedForTheNextOne) {
    AllLadders();
    Build(10, 12);
    // The grid has columns 0 to 9, so a rival in column 9 has no column 10 to be approached from.
    // Near is only three rows away and comes first by distance, yet the route must go to Far at
    // (5, 6) by way of (6, 6).
    LadderMove& bot = SpawnBot({9, 2}, {P::agressive});
    LadderMove& near = SpawnBot({9, 5}, {}, "Near");
    LadderMove& far = SpawnBot({5, 6}, {}, "Far");
    loop.Step();
    // Sensed far first: the distance order, not the contact order, decides which comes first.
    SensorOf(bot).OnTriggerEnter(BodyOf(far));
    SensorOf(bot).OnTriggerEnter(BodyOf(near));
    BotController& controller = ControllerOf(bot);
    bot.IsCanMove = true;
    controller.Steer();
    const Route route = controller.CheckPattern();
    ASSERT_GE(route.size(), 2u);
    EXPECT_EQ(route[0], Vector2Int(5, 6));
    EXPECT_EQ(route[1], Vector2Int(6, 6));
}

TEST_F(BotControllerTest, DeadRivalIsNeverApproached) {
    AllLadders();
    Build(10, 12);
    LadderMove& bot = SpawnBot({3, 2}, {P::agressive, P::winerNoLadders});
    LadderMove& rival = SpawnBot({3, 6}, {}, "Rival");
    loop.Step();
    SensorOf(bot).OnTriggerEnter(BodyOf(rival));
    scene.Destroy(rival.GetObject());
    // The step lets the destruction take effect before the bot plans. No trigger exit is sent, so
    // the sensor has to drop the dead rival by itself.
    loop.Step();
    bot.IsCanMove = true;
    ControllerOf(bot).Steer();
    const Route route = ControllerOf(bot).CheckPattern();
    EXPECT_EQ(ControllerOf(bot).CurrentPattern(), P::winerNoLadders);
    ASSERT_FALSE(route.empty());
    // With agressive passed over, the next pattern in the list heads for the top of its own
    // column, row 11 of 12.
    EXPECT_EQ(route.front(), Vector2Int(3, 11));
    EXPECT_TRUE(SensorOf(bot).Characters().empty());
}

TEST_F(BotControllerTest, MoveUpOnStartClimbsRowsOneToFourBottomUp) {
    AllLadders();
    // The upper end of the range is excluded, so {3, 4} can only give 3 and the test doesn't
    // depend on chance.
    config->BotStartUpZone = {3, 4};
    Build(10, 12);
    LadderMove& bot = SpawnBot({2, 0}, {P::MoveUpOnStart});
    loop.Step();
    BotController& controller = ControllerOf(bot);
    ASSERT_EQ(controller.StartSaveZone(), 3);
    const Route route = controller.CheckPattern();
    // The climb ends one row above the zone, at 3 + 1 = 4. Unlike the routes to a rival, this one
    // leaves out the bot's own cell (2, 0).
    const Route expected{{2, 4}, {2, 3}, {2, 2}, {2, 1}};
    EXPECT_EQ(route, expected);
    EXPECT_EQ(controller.CurrentPattern(), P::MoveUpOnStart);
    // Steering follows it bottom-up and stops on row 4.
    bot.IsCanMove = true;
    // A row is noted only when it changes, so slipping back would add an entry and fail the
    // comparison. The 300 frames leave time after the arrival for a climb past row 4 to show.
    std::vector<int> rows{bot.Position().y};
    for (int frame = 0; frame < 300; ++frame) {
        loop.Step();
        if (bot.Position().y != rows.back()) {
            rows.push_back(bot.Position().y);
        }
    }
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(bot.Position(), Vector2Int(2, 4));
    EXPECT_EQ(controller.CurrentPattern(), P::NONE);
}

TEST_F(BotControllerTest, MoveUpOnStartIsPassedOverAtOrAboveTheZone) {
    AllLadders();
    config->BotStartUpZone = {3, 4};
    Build(10, 12);
    for (const int row : {3, 4}) {
        // The column depends on the row, so the two bots stand apart, at (5, 3) and (6, 4).
        LadderMove& bot = SpawnBot({2 + row, row}, {P::MoveUpOnStart, P::winerNoLadders});
        loop.Step();
        const Route route = ControllerOf(bot).CheckPattern();
        ASSERT_FALSE(route.empty()) << row;
        EXPECT_EQ(route.front(), Vector2Int(2 + row, 11)) << row;
        EXPECT_EQ(ControllerOf(bot).CurrentPattern(), P::winerNoLadders) << row;
    }
}

TEST_F(BotControllerTest, BuilderWithNoLaddersIsPassedOver) {
    Periodic();
    config->BuilderHorizontalRange = {-1, 2};
    // Offsets count from the bot with the upper end excluded: from (2, 1) the candidates lie in
    // columns 1 to 3 and rows 2 to 4.
    config->BuilderVerticalRange = {1, 4};
    Build(10, 20);
    ASSERT_FALSE(IsLadder(2, 3));
    ASSERT_TRUE(IsLadder(2, 2));
    LadderMove& bot = SpawnBot({2, 1}, {P::builder});
    loop.Step();
    ASSERT_EQ(InventoryOf(bot).LaddersCount(), 0);
    EXPECT_TRUE(ControllerOf(bot).CheckPattern().empty());
    EXPECT_NE(ControllerOf(bot).CurrentPattern(), P::builder);

    // With a ladder it goes for a gap whose cell below is a ladder: row 3 over row 2.
    InventoryOf(bot).SetLaddersCount(2);
    const Route route = ControllerOf(bot).CheckPattern();
    ASSERT_GE(route.size(), 2u);
    EXPECT_EQ(route[0].y, 3);
    EXPECT_EQ(route[1], Vector2Int(route[0].x, 2));
    EXPECT_EQ(ControllerOf(bot).CurrentPattern(), P::builder);
}

TEST_F(BotControllerTest, BuilderSkipsCandidatesOutsideTheGrid) {
    Periodic();
    // Far past the left of the grid (still outside after one turn) and above the top row.
    config->BuilderHorizontalRange = {-30, -29};
    config->BuilderVerticalRange = {1, 4};
    Build(10, 20);
    // The ranges live in the shared config, so they are set for each bot before it spawns and
    // again before it is checked.
    LadderMove& low = SpawnBot({2, 1}, {P::builder});
    config->BuilderHorizontalRange = {0, 1};
    config->BuilderVerticalRange = {3, 6};
    LadderMove& high = SpawnBot({4, 17}, {P::builder});
    loop.Step();
    InventoryOf(low).SetLaddersCount(1);
    InventoryOf(high).SetLaddersCount(1);
    config->BuilderHorizontalRange = {-30, -29};
    config->BuilderVerticalRange = {1, 4};
    // From column 2 the only offset, -30, gives -28; one turn of ten columns makes it -18, still
    // outside.
    EXPECT_TRUE(ControllerOf(low).CheckPattern().empty());
    // Rows 20 to 22 are outside a 20-row grid: no wrap to the foot of the tower.
    config->BuilderHorizontalRange = {0, 1};
    config->BuilderVerticalRange = {3, 6};
    EXPECT_TRUE(ControllerOf(high).CheckPattern().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(BotControllerTest, SlowTargetNearTheTopStaysAtTheTop) {
    AllLadders();
    config->SlowBotSearchRangeHorizontal = {1, 2};
    // From (9, 17) the offsets can only be 1 and 5, which gives column 10 and row 22 before they
    // are fitted to the 10 by 20 grid.
    config->SlowBotSearchRangeVertical = {5, 6};
    Build(10, 20);
    LadderMove& bot = SpawnBot({9, 17}, {P::slow});
    loop.Step();
    const Route route = ControllerOf(bot).CheckPattern();
    ASSERT_FALSE(route.empty());
    // The column wraps to 0; the row stays on the top row instead of wrapping to the bottom.
    EXPECT_EQ(route.front(), Vector2Int(0, 19));
    EXPECT_EQ(ControllerOf(bot).CurrentPattern(), P::slow);
}

TEST_F(BotControllerTest, SlowRouteIsNotInterruptedByARival) {
    AllLadders();
    config->SlowBotSearchRangeHorizontal = {0, 1};
    config->SlowBotSearchRangeVertical = {3, 4};
    Build(10, 20);
    LadderMove& bot = SpawnBot({2, 2}, {P::agressive, P::slow});
    LadderMove& rival = SpawnBot({4, 3}, {}, "Rival");
    loop.Step();
    BotController& controller = ControllerOf(bot);
    bot.IsCanMove = true;
    controller.Steer();  // the first evaluation keeps: agressive is the initial pattern
    controller.Steer();  // no rival sensed yet: slow plans (2, 5)
    ASSERT_EQ(controller.CurrentPattern(), P::slow);
    const Route held = controller.MovePositions();
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(held.front(), Vector2Int(2, 5));
    SensorOf(bot).OnTriggerEnter(BodyOf(rival));
    // agressive stands before slow in the list and now has a rival to go for, but an empty answer
    // means the held route goes on.
    EXPECT_TRUE(controller.CheckPattern().empty());
    EXPECT_EQ(controller.CurrentPattern(), P::slow);
    EXPECT_EQ(controller.MovePositions().front(), Vector2Int(2, 5));
}

TEST_F(BotControllerTest, BlockedRouteGivesNoneThenANewPlan) {
    AllLadders();
    Build(10, 20);
    LadderMove& bot = SpawnBot({2, 2}, {P::winerNoLadders});
    loop.Step();
    BotController& controller = ControllerOf(bot);
    bot.IsCanMove = true;
    // One Steer is enough to get a plan here, whereas a bot with agressive in its list spends the
    // first one on keeping that pattern.
    controller.Steer();
    ASSERT_EQ(controller.CurrentPattern(), P::winerNoLadders);
    // Set by hand to act as a blocked path. The next Steer gives up the route, and the one after
    // it plans again and clears the flag.
    bot.PathBlocked = true;
    controller.Steer();  // the held pattern keeps, the block drops it
    EXPECT_EQ(controller.CurrentPattern(), P::NONE);
    controller.Steer();
    EXPECT_EQ(controller.CurrentPattern(), P::winerNoLadders);
    EXPECT_FALSE(bot.PathBlocked);
    EXPECT_EQ(controller.MovePositions().front(), Vector2Int(2, 19));
}

TEST_F(BotControllerTest, EmptyPatternListNeverPlans) {
    AllLadders();
    Build(10, 20);
    LadderMove& bot = SpawnBot({2, 2}, {});
    loop.Step();
    // Movement is allowed, so the bot stands still because its list is empty and not because it is
    // held back.
    bot.IsCanMove = true;
    loop.Run(30);
    EXPECT_EQ(bot.Position(), Vector2Int(2, 2));
    EXPECT_EQ(ControllerOf(bot).CurrentPattern(), P::NONE);
}

}  // namespace
