/*
 * Tests how climbing characters move over the ladder grid: side steps, climbing, gaps, other
 * bodies in the way, pauses and the step onto the tower's cap. Each test builds a level, cuts gaps
 * into columns, spawns characters, then alternates movement requests with single frames of the
 * loop. A request answers at once with accepted or refused and may change cell, height and the
 * blocked flag, while animations, contacts and slides advance with the frames. Rows are 0.5 m
 * apart and a character belongs to the nearest row, so row 6 begins at height 2.75.
 */
#include <cmath>

#include "characters/CharacterAnimationsController.h"
#include "game/RacePause.h"
#include "level/CylinderScaler.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "tests/characters/CharacterTestSupport.h"

namespace {

class MovementTest : public CharacterTest {};

// Compares axis by axis, so a failure names the axis that is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(MovementTest, SideStepCrossesTheSeamBothWays) {
    StartLevel();
    struct Case {
        int FromX;
        float Dx;
        int ToX;
        AnimationType During;
    };
    // The first two cases wrap around the tower: right from the last column leads to column 0,
    // left from column 0 to the last one. The third uses 0.31, just above the 0.3 that still
    // counts as a vertical request.
    const Case cases[] = {
        {Columns - 1, 1.0f, 0, AnimationType::climbRight},
        {0, -1.0f, Columns - 1, AnimationType::climbLeft},
        {5, 0.31f, 6, AnimationType::climbRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.FromX);
        LadderMove& player = Spawn("Player", {c.FromX, 4}, "Player");
        loop.Run(2);
        const float startY = Height(player);
        ASSERT_TRUE(player.SetMove({c.Dx, 0.0f}));
        EXPECT_TRUE(player.IsHorizontalMove());
        // The cell changes with the request itself, before any frame has run; the body slides
        // after it during the loop below.
        EXPECT_EQ(player.Position(), Vector2Int(c.ToX, 4));
        EXPECT_EQ(AnimationOf(player), c.During);
        // Facing the tower from the new column at once.
        ExpectNear(player.GetTransform().Forward(), -Column(c.ToX).GetTransform().Forward(), 1e-4f);

        int frames = 0;
        // The limit of 500 frames ends the loop if the slide never finishes, so the test fails
        // instead of hanging.
        while (player.IsHorizontalMove() && frames < 500) {
            loop.Step();
            ++frames;
        }
        EXPECT_FALSE(player.IsHorizontalMove());
        // About half a metre at 0.5 m/s.
        EXPECT_GT(frames, 40);
        // At 50 frames a second the slide of about one second takes about 50 frames, and the
        // bounds leave ten on either side.
        EXPECT_LT(frames, 60);
        Vector3 expected = Column(c.ToX).GetTransform().Position();
        // Only the height comes from the start: a side step must bring the body to the new column
        // without lifting or lowering it.
        expected.y = startY;
        ExpectNear(player.GetTransform().Position(), expected, 1e-5f);
        loop.Step();
        EXPECT_EQ(AnimationOf(player), AnimationType::idleLadder);
        // The next case spawns a character under the same name, and the second one even starts in
        // the cell where the first ended. The old one has to be gone by then, and the extra frame
        // lets the removal take effect.
        scene.Destroy(player.GetObject());
        loop.Step();
    }
}

TEST_F(MovementTest, SideStepIntoAGapOrTheTopRowIsRefused) {
    StartLevel();
    // The arguments are the column and the first and last row, both included, so this empties the
    // single cell in column 3 beside the player.
    SetCells(3, 4, 4, Cell::Empty);
    LadderMove& player = Spawn("Player", {2, 4}, "Player");
    loop.Step();
    // One step up first puts the climbing animation on. Without it the idle animation expected
    // after the refusal could simply be left over from the spawn.
    player.SetMove({0.0f, 1.0f});
    loop.Step();
    ASSERT_EQ(AnimationOf(player), AnimationType::climbUp);
    EXPECT_FALSE(player.SetMove({1.0f, 0.0f}));
    EXPECT_EQ(player.Position(), Vector2Int(2, 4));
    EXPECT_FALSE(player.IsHorizontalMove());
    EXPECT_EQ(AnimationOf(player), AnimationType::idleLadder);

    // A vertical request with |x| exactly 0.3 is not a side step.
    EXPECT_TRUE(player.SetMove({-0.3f, 1.0f}));
    // The sideways part of such a request is dropped and the vertical part still carried out, so
    // the column stays 2.
    EXPECT_FALSE(player.IsHorizontalMove());
    EXPECT_EQ(player.Position().x, 2);

    // Three cells around the limits: the top row is refused although it is inside the grid, the
    // row under it is allowed, and the gap made above is refused.
    EXPECT_FALSE(player.IsCanStandOnCell({1, Cells - 1}));
    EXPECT_TRUE(player.IsCanStandOnCell({1, Cells - 2}));
    EXPECT_FALSE(player.IsCanStandOnCell({3, 4}));
}

// Frames of 1/3 s carry a climber 0.67 m, more than a rung: what it meets on the way must be
// what it meets at 30 or 60 frames a second.
class LongFrameTest : public MovementTest {
protected:
    // The frame rate is global and would carry over into later tests, whose frame counts, such as
    // 40 to 60 for a side step, rely on 50 frames a second.
    void TearDown() override {
        Time::SetTargetFrameRate(50);
        MovementTest::TearDown();
    }
    // Climbs up for three seconds of frames at that rate.
    void ClimbFor3Seconds(LadderMove& player, int fps) {
        Time::SetTargetFrameRate(fps);
        // Counts frames, not time, so each rate covers the same three seconds: 9 frames at 3 a
        // second, 90 at 30 and 180 at 60.
        for (int frame = 0; frame < 3 * fps; ++frame) {
            // The answer is ignored on purpose: refusals are expected here, and the climber keeps
            // pushing against whatever stopped it.
            player.SetMove({0.0f, 1.0f});
            loop.Step();
        }
    }
    static constexpr int Rates[] = {3, 30, 60};
};

TEST_F(LongFrameTest, NoGapIsClimbedThroughWithoutSpendingALadder) {
    StartLevel();
    // Each rate gets a column of its own, 1, 4 and 7, so the cells changed in one round cannot
    // influence the next.
    int column = 1;
    for (int fps : Rates) {
        SCOPED_TRACE(testing::Message() << fps << " fps");
        // One-row gap at 6.
        SetCells(column, 6, 6, Cell::Empty);
        LadderMove& player = Spawn("Player", {column, 4}, "Player");
        loop.Step();
        ClimbFor3Seconds(player, fps);
        // Three seconds at 2 m/s would carry a free climber 6 m, far past the gap, so ending in
        // row 5 proves that the gap held it. At 3 frames a second a step from 2.5 would end near
        // 3.17, beyond the start of the gap's row, unless the cells on the way are checked.
        EXPECT_EQ(player.Position().y, 5);
        EXPECT_LT(Height(player), 2.75f);
        EXPECT_EQ(generator->GetElement({column, 6}).Cell, Cell::Empty);
        scene.Destroy(player.GetObject());
        loop.Step();
        column += 3;
    }
}

TEST_F(LongFrameTest, EachGapOnTheWaySpendsOneLadderAndTheRowFollowsTheBody) {
    StartLevel();
    int column = 1;
    for (int fps : Rates) {
        SCOPED_TRACE(testing::Message() << fps << " fps");
        SetCells(column, 6, 6, Cell::Empty);
        SetCells(column, 8, 8, Cell::Empty);
        LadderMove& player = Spawn("Player", {column, 4}, "Player");
        // One ladder for two gaps: the first is closed on the way, the second has to stop the
        // climb.
        InventoryOf(player).SetLaddersCount(1);
        loop.Step();
        ClimbFor3Seconds(player, fps);
        EXPECT_EQ(generator->GetElement({column, 6}).Cell, Cell::Ladder);
        EXPECT_EQ(generator->GetElement({column, 8}).Cell, Cell::Empty);
        EXPECT_EQ(InventoryOf(player).LaddersCount(), 0);
        // Row 7 lies at 3.5 and the empty row 8 begins at 3.75, so both the row and the height
        // must stay below the second gap.
        EXPECT_EQ(player.Position().y, 7);
        EXPECT_LT(Height(player), 3.75f);
        scene.Destroy(player.GetObject());
        loop.Step();
        column += 3;
    }
}

TEST_F(LongFrameTest, ARivalAboveHoldsTheClimberAtEveryFrameRate) {
    StartLevel();
    int column = 1;
    for (int fps : Rates) {
        SCOPED_TRACE(testing::Message() << fps << " fps");
        LadderMove& player = Spawn("Player", {column, 4}, "Player");
        // Just out of touch (the bodies reach 0.6): the climb brings them together.
        LadderMove& rival = Spawn("Bot", {column, 5}, "Rival");
        // Keeps the rival where it is put, so any change in the distance comes from the player.
        rival.IsCanMove = false;
        // The player starts at 2.0, which leaves 0.65 between the two. At 3 frames a second the
        // first step would end at about 2.67, already above the rival, if only the end of the step
        // were tested.
        SetHeight(rival, 2.65f);
        loop.Step();
        ClimbFor3Seconds(player, fps);
        EXPECT_LT(Height(player), Height(rival));
        EXPECT_GT(Height(rival) - Height(player), 0.5f);
        EXPECT_TRUE(player.PathBlocked);
        EXPECT_TRUE(rival.IsAlive());
        scene.Destroy(player.GetObject());
        scene.Destroy(rival.GetObject());
        loop.Step();
        column += 3;
    }
}

TEST_F(MovementTest, ASideStepStraightAfterPlacingALadderLeavesFromTheNewRow) {
    StartLevel();
    // Column 3 has a gap at 5 and a ladder at 6: only a character in row 6 can step into it.
    SetCells(2, 6, 6, Cell::Empty);
    SetCells(3, 5, 5, Cell::Empty);
    LadderMove& player = Spawn("Player", {2, 5}, "Player");
    InventoryOf(player).SetLaddersCount(1);
    loop.Step();
    // Climbs only until the ladder is spent, with 100 frames as the limit, so the side step below
    // follows the placement directly.
    ClimbUntil(
        player, {0.0f, 1.0f}, [&] { return InventoryOf(player).LaddersCount() == 0; }, 100);
    ASSERT_EQ(generator->GetElement({2, 6}).Cell, Cell::Ladder);
    // The row must already be 6 here. If it lagged at 5, the side step would look at the empty
    // cell in column 3 and be refused.
    EXPECT_EQ(player.Position().y, 6);
    EXPECT_TRUE(player.SetMove({1.0f, 0.0f}));
    EXPECT_EQ(player.Position(), Vector2Int(3, 6));
}

TEST_F(MovementTest, APausedRaceTakesNoRequestAndStandsStill) {
    StartLevel();
    LadderMove& player = Spawn("Player", {2, 4}, "Player");
    loop.Step();
    const Vector3 before = player.GetTransform().Position();
    RacePause::Pause();
    // One request for each kind of movement: up, sideways and down. A frame after each would show
    // any motion that had been stored for later.
    for (const Vector2 d : {Vector2(0, 1), Vector2(1, 0), Vector2(0, -1)}) {
        EXPECT_FALSE(player.SetMove(d));
        loop.Step();
    }
    EXPECT_EQ(player.GetTransform().Position(), before);
    EXPECT_EQ(player.Position(), Vector2Int(2, 4));
    EXPECT_FALSE(player.IsHorizontalMove());
    RacePause::Resume();
    // The clock runs again from the next frame on.
    loop.Step();
    EXPECT_TRUE(player.SetMove({0.0f, 1.0f}));
    // Read without another frame in between: an accepted vertical request moves the body itself.
    EXPECT_GT(Height(player), before.y);
}

TEST_F(MovementTest, GapIsRefusedWithoutLaddersAndClosedWithOne) {
    StartLevel();
    SetCells(2, 6, 8, Cell::Empty);
    LadderMove& player = Spawn("Player", {2, 4}, "Player");
    CharacterInventory& inventory = InventoryOf(player);
    loop.Step();

    bool accepted = true;
    int frames = 0;
    // Ends with the first refusal. From 2.0 a frame adds 0.04, so the body gets to about 2.72, and
    // the next step to 2.76 would enter the empty row.
    while (accepted && frames < 200) {
        accepted = player.SetMove({0.0f, 1.0f});
        loop.Step();
        ++frames;
    }
    ASSERT_FALSE(accepted);
    EXPECT_EQ(player.Position().y, 5);
    // Stopped where the height would round to the gap's index: below 2.75.
    EXPECT_LT(Height(player), 2.75f);
    EXPECT_GT(Height(player), 2.6f);
    EXPECT_EQ(generator->GetElement({2, 6}).Cell, Cell::Empty);
    EXPECT_EQ(AnimationOf(player), AnimationType::idleLadder);

    inventory.SetLaddersCount(1);
    // The same request that was just refused now goes through, because a ladder is there to be
    // spent on the cell.
    EXPECT_TRUE(player.SetMove({0.0f, 1.0f}));
    EXPECT_EQ(generator->GetElement({2, 6}).Cell, Cell::Ladder);
    EXPECT_EQ(inventory.LaddersCount(), 0);
    // The partial step stays and the row is the body's at once: nothing lags for a side step.
    EXPECT_EQ(player.Position().y, 6);
    EXPECT_GE(Height(player), 2.75f);
    EXPECT_TRUE(player.SetMove({0.0f, 1.0f}));
    // A second step inside row 6 needs no ladder, since the cell has been filled; the inventory is
    // already empty at this point.
    EXPECT_EQ(player.Position().y, 6);

    // The next gap cell again needs a ladder; there is none left.
    const int refusedAfter = ClimbUntil(
        player, {0.0f, 1.0f}, [&] { return Height(player) > 3.25f; }, 100);
    // The result -1 means that the condition did not come true within the 100 frames: the player
    // never got past 3.25, where row 7 begins.
    EXPECT_EQ(refusedAfter, -1);
    EXPECT_EQ(generator->GetElement({2, 7}).Cell, Cell::Empty);
    EXPECT_GT(Height(player), 3.2f);
    EXPECT_EQ(player.Position().y, 6);
}

TEST_F(MovementTest, GoingDownNeverPlacesALadderAndStopsAboveAGap) {
    StartLevel();
    // Two empty rows, 2 and 3, under a player who starts in row 6 and carries enough ladders to
    // fill both.
    SetCells(4, 2, 3, Cell::Empty);
    LadderMove& player = Spawn("Player", {4, 6}, "Player");
    InventoryOf(player).SetLaddersCount(3);
    loop.Step();
    // The condition is never true, so all 120 frames are used. That is 2.4 seconds or 4.8 m of
    // climbing, more than the 3 m down to the ground.
    ClimbUntil(
        player, {0.0f, -1.0f}, [] { return false; }, 120);
    EXPECT_EQ(player.Position().y, 4);
    // Row 4 lies at 2.0 and reaches down to 1.75, where the empty row 3 begins.
    EXPECT_GT(Height(player), 1.75f);
    EXPECT_EQ(InventoryOf(player).LaddersCount(), 3);
    EXPECT_EQ(generator->GetElement({4, 3}).Cell, Cell::Empty);
}

TEST_F(MovementTest, BelowTheBottomIsUndoneButAccepted) {
    StartLevel();
    LadderMove& player = Spawn("Player", {0, 0}, "Player");
    loop.Step();
    // Unlike a gap or a blocking body, the ground does not make the request fail: the answer is
    // true although the height ends where it began.
    EXPECT_TRUE(player.SetMove({0.0f, -1.0f}));
    EXPECT_FLOAT_EQ(Height(player), 0.0f);
    EXPECT_EQ(player.Position().y, 0);
}

TEST_F(MovementTest, ACharacterBelowBlocksAndSetsPathBlocked) {
    StartLevel();
    LadderMove& player = Spawn("Player", {3, 5}, "Player");
    LadderMove& below = Spawn("Bot", {3, 4}, "Below");
    loop.Step();
    // The two stand one row, 0.5 m, apart, and the bodies reach 0.6, so they touch. The frame
    // before this is what lets the contact be found; the requests below depend on it.
    ASSERT_EQ(player.ColidedEnemies().size(), 1u);

    const float before = Height(player);
    EXPECT_FALSE(player.SetMove({0.0f, -1.0f}));
    EXPECT_TRUE(player.PathBlocked);
    EXPECT_FLOAT_EQ(Height(player), before);

    // Standing still is "not moving up": the one below still blocks.
    player.PathBlocked = false;
    // The flag was cleared just before, so finding it set again shows that this request did it and
    // not the earlier one.
    EXPECT_FALSE(player.SetMove({0.0f, 0.0f}));
    EXPECT_TRUE(player.PathBlocked);

    // Up is free of it, and clears the flag.
    EXPECT_TRUE(player.SetMove({0.0f, 1.0f}));
    EXPECT_FALSE(player.PathBlocked);
    EXPECT_GT(Height(player), before);

    // The one below is blocked going up by the player above.
    EXPECT_FALSE(below.SetMove({0.0f, 1.0f}));
    EXPECT_TRUE(below.PathBlocked);
}

TEST_F(MovementTest, ACharacterOfAnotherColumnNeverBlocks) {
    StartLevel();
    LadderMove& player = Spawn("Player", {3, 5}, "Player");
    Spawn("Bot", {4, 5}, "Beside");
    loop.Step();
    // Makes sure the neighbour really is in touch. Otherwise the requests would pass merely
    // because nobody was near, and not because the column differs.
    ASSERT_EQ(player.ColidedEnemies().size(), 1u);
    EXPECT_TRUE(player.SetMove({0.0f, 1.0f}));
    EXPECT_TRUE(player.SetMove({0.0f, -1.0f}));
    EXPECT_FALSE(player.PathBlocked);
}

TEST_F(MovementTest, RequestsAreRefusedUntilTheRaceStartsAndWithoutALevel) {
    StartLevel();
    LadderMove& player = Spawn("Player", {1, 1}, "Player");
    player.IsCanMove = false;
    loop.Step();
    EXPECT_FALSE(player.SetMove({0.0f, 1.0f}));
    EXPECT_FALSE(player.SetMove({1.0f, 0.0f}));
    // Row 1 lies at 0.5, the height of the spawn, so neither refused request has moved the body.
    EXPECT_FLOAT_EQ(Height(player), 0.5f);

    player.IsCanMove = true;
    // Movement is allowed again first, which leaves the absent level as the only reason for the
    // refusal.
    player.LevelGenerator = nullptr;
    EXPECT_FALSE(player.SetMove({0.0f, 1.0f}));
    EXPECT_FLOAT_EQ(Height(player), 0.5f);
}

TEST_F(MovementTest, ClimbingPicksTheAnimationFromTheLastStep) {
    StartLevel();
    LadderMove& player = Spawn("Player", {1, 5}, "Player");
    loop.Run(2);
    EXPECT_EQ(AnimationOf(player), AnimationType::idleLadder);
    player.SetMove({0.0f, 1.0f});
    // The request moves the body, but the animation is chosen during the frame, so each check
    // comes after a step.
    loop.Step();
    EXPECT_EQ(AnimationOf(player), AnimationType::climbUp);
    player.SetMove({0.0f, -1.0f});
    loop.Step();
    EXPECT_EQ(AnimationOf(player), AnimationType::climbDown);
    // A frame without a request counts as standing still and brings back the idle animation.
    loop.Step();
    EXPECT_EQ(AnimationOf(player), AnimationType::idleLadder);
}

TEST_F(MovementTest, TheLevelHeightStaysWhenTheDifficultyChangesMidRace) {
    StartLevel();
    LadderMove& bot = Spawn("Bot", {1, Cells - 3}, "Bot");
    loop.Step();
    // A finish or fall of the player recomputes the next level's size while bots still climb.
    DataManager::PlayerData()->LadderHeightSegments = Cells + 25;
    // Changed after the level was built and while the bot is two rows below its top.
    DataManager::PlayerData()->DifficultyLevel = 5;
    ClimbUntil(
        bot, {0.0f, 1.0f}, [&] { return bot.Position().y == Cells - 1; }, 400);
    // The top stays at the last row of the level as built. Read from the changed data it would be
    // 25 rows higher, and the bot would not go onto the cap here.
    EXPECT_EQ(bot.Position().y, Cells - 1);
    loop.Step();
    EXPECT_EQ(AnimationOf(bot), AnimationType::climbOnCap);
    EXPECT_FALSE(bot.IsCanMove);
}

// A tower body whose top the cap follows, sized to the grid.
class CapTest : public MovementTest {
protected:
    // The shape, the cap and the multipler are put in place before the size is updated, so that
    // the update finds them all. The tests call this after the level has started, because the size
    // depends on the grid.
    void BuildTower() {
        // The unit cylinder is centred: raised half its height, the body stands on the ground.
        SceneObject& body = scene.CreateObject("Body");
        SceneObject& shape = scene.CreateObject("Shape", &body.GetTransform());
        shape.GetTransform().SetLocalPosition({0.0f, 0.5f, 0.0f});
        shape.AddComponent<MeshRenderer>().SharedMesh = Mesh::Cylinder();
        cylinder = &body.AddComponent<CylinderScaler>();
        cylinder->SetCap(&scene.CreateObject("Cap"));
        cylinder->multipler = &scene.CreateObject("Multipler");
        cylinder->UpdateSize();
        generator->Cylinder = cylinder;
    }
    // Points to a component on an object of the scene; it is valid only after BuildTower and while
    // that object lives.
    CylinderScaler* cylinder = nullptr;
};

TEST_F(CapTest, TopRowLeadsOntoTheCapAndOnClimbTopComesOneSecondLater) {
    StartLevel();
    BuildTower();
    const float capY = cylinder->CapPosition().y;
    // The cap must lie above the last row. Otherwise the search below for the cap's height could
    // succeed before the climb onto it.
    ASSERT_GT(capY, 0.5f * (Cells - 1));

    std::vector<std::string> trace;
    EntityRecorder rating(TARV::Entity::RealtimeRatingController, trace);
    OutcomeRecorder outcome;
    LadderMove& player = Spawn("Player", {2, Cells - 3}, "Player");
    int arrivals = 0;
    // A negative time stands for an event that has not happened yet, since the clock does not go
    // below zero.
    double arrivedAt = -1;
    bool arrivedAsPlayer = false;
    player.OnClimbTop.Add([&](Transform& transform, bool isPlayer) {
        ++arrivals;
        arrivedAt = Time::TimeSinceStartup();
        arrivedAsPlayer = isPlayer;
        EXPECT_EQ(&transform, &player.GetTransform());
    });
    loop.Step();

    ClimbUntil(
        player, {0.0f, 1.0f}, [&] { return player.Position().y == Cells - 1; }, 400);
    ASSERT_EQ(player.Position().y, Cells - 1);
    // Reaching the top row is noticed in the next frame: it takes control away, switches the
    // camera and hides the rating, as the checks below expect.
    loop.Step();
    EXPECT_FALSE(player.IsCanMove);
    EXPECT_EQ(AnimationOf(player), AnimationType::climbOnCap);
    ASSERT_EQ(outcome.Cameras.size(), 1u);
    EXPECT_EQ(outcome.Cameras[0], std::make_pair(CameraTargerEnum::FinalScene, false));
    EXPECT_EQ(trace, std::vector<std::string>{"RealtimeRatingController active 0"});
    EXPECT_FALSE(player.SetMove({0.0f, 1.0f}));

    double onCapAt = -1;
    // Notes the first frame in which the body stands at its final height, 0.05 above the cap, and
    // gives up after 200 frames.
    for (int frame = 0; frame < 200 && onCapAt < 0; ++frame) {
        loop.Step();
        if (std::fabs(Height(player) - (capY + 0.05f)) < 1e-5f) {
            onCapAt = Time::TimeSinceStartup();
        }
    }
    ASSERT_GE(onCapAt, 0);
    EXPECT_EQ(arrivals, 0);
    // Together with the 0.2 below this brackets the one second of waiting: nothing after 0.9, one
    // arrival by 1.1.
    loop.RunSeconds(0.9f);
    EXPECT_EQ(arrivals, 0);
    loop.RunSeconds(0.2f);
    EXPECT_EQ(arrivals, 1);
    EXPECT_TRUE(arrivedAsPlayer);
    // The tolerance is two and a half frames of 0.02 s, since both times can only be taken at
    // whole frames.
    EXPECT_NEAR(arrivedAt - onCapAt, 1.0, 0.05);
    loop.RunSeconds(2.0f);
    EXPECT_EQ(arrivals, 1);
    // Only one camera switch however long it stands there.
    EXPECT_EQ(outcome.Cameras.size(), 1u);
}

TEST_F(CapTest, ABotClimbsOntoTheCapWithoutTouchingThePlayersView) {
    StartLevel();
    BuildTower();
    std::vector<std::string> trace;
    EntityRecorder rating(TARV::Entity::RealtimeRatingController, trace);
    OutcomeRecorder outcome;
    LadderMove& bot = Spawn("Bot", {7, Cells - 2}, "Bot");
    // Starts as true, the wrong answer for a bot, so the check can pass only if the arrival is
    // really reported with false.
    bool arrivedAsPlayer = true;
    bot.OnClimbTop.Add([&](Transform&, bool isPlayer) { arrivedAsPlayer = isPlayer; });
    loop.Step();
    ClimbUntil(
        bot, {0.0f, 1.0f}, [&] { return bot.Position().y == Cells - 1; }, 400);
    // Enough for the climb onto the cap and for the second of waiting after it.
    loop.RunSeconds(3.0f);
    EXPECT_FALSE(arrivedAsPlayer);
    EXPECT_NEAR(Height(bot), cylinder->CapPosition().y + 0.05f, 1e-5f);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(outcome.Cameras.empty());
}

}  // namespace

namespace {

TEST_F(MovementTest, APositionOutsideTheGridIsAGapThatCannotBeClimbed) {
    StartLevel();
    LadderMove& player = Spawn("Player", {2, 3}, "Player");
    InventoryOf(player).SetLaddersCount(2);
    loop.Step();
    // Puts the character into a column that does not exist, after the frame that set it up in a
    // valid cell.
    player.Setup({Columns + 4, 3}, generator, spineParent);
    // Cleared after the setup, so the single error counted below belongs to the climb request.
    log.Clear();
    const float before = Height(player);
    EXPECT_FALSE(player.SetMove({0.0f, 1.0f}));
    EXPECT_FLOAT_EQ(Height(player), before);
    // The column is kept as given. It is not wrapped around the tower, as a side step across the
    // seam would be.
    EXPECT_EQ(player.Position(), Vector2Int(Columns + 4, 3));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // No ladder is spent on a cell that does not exist.
    EXPECT_EQ(InventoryOf(player).LaddersCount(), 2);
    EXPECT_FALSE(player.IsCanStandOnCell({Columns + 4, 3}));
    EXPECT_FALSE(player.IsCanStandOnCell({2, Cells + 3}));
    log.Clear();
}

}  // namespace
