#include "characters/CrownScript.h"
#include "tests/outcome/RaceTestSupport.h"

namespace {

class PlacingTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        // After the bus was cleared for the test.
        recorder = std::make_unique<CounterRecorder>();
    }
    void TearDown() override {
        // Dropped before the base teardown so that the recorder unregisters while the fixture is
        // still up.
        recorder.reset();
        RaceTest::TearDown();
    }

    // Heights of the bots, in spawn order, and of the player; then one frame.
    void Place(const std::vector<float>& bots, float playerHeight) {
        StartRace(static_cast<int>(bots.size()));
        for (std::size_t i = 0; i < bots.size(); ++i) {
            SetHeight(Bot(static_cast<int>(i)), bots[i]);
        }
        SetHeight(*player, playerHeight);
        loop.Step();
    }

    // A character without a crown counts as not crowned.
    static bool Crowned(const LadderMove& move) {
        const CrownScript* crown = move.Crown();
        return crown && crown->GetObject().ActiveSelf();
    }

    // The map is ordered by custom id, so the texts come out in that order. Only ids that were
    // written appear, which is why the lone player's case expects two entries.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& [id, text] : counter().Lines) {
            lines.push_back(text);
        }
        return lines;
    }

    // Puts the character in the top row, extra above its foot, and runs two frames: it has
    // finished and climbs no more (this level has no cap to climb onto).
    void ReachTop(LadderMove& character, float extra = 0) {
        const int top = generator->Height() - 1;
        character.Setup({character.Position().x, top}, generator, spineParent);
        SetHeight(character, 0.5f * static_cast<float>(top) + extra);
        loop.Step();
        loop.Step();
        ASSERT_TRUE(character.ReachedTopRow());
        ASSERT_FALSE(character.IsCanMove);
    }

    std::unique_ptr<CounterRecorder> recorder;
    CounterRecorder& counter() const { return *recorder; }
};

// Expected window around the player: one neighbour on each side in mid-field, two below for a
// leader, two above for the last. Missing neighbours give empty texts, as in {4} against 1, where
// the line above "1.Bot0" is blank.
struct LinesCase {
    std::vector<float> bots;
    float player;
    std::vector<std::string> lines;
    int highlighted;
};

class PlacingLinesTest : public PlacingTest, public ::testing::WithParamInterface<LinesCase> {};

INSTANTIATE_TEST_SUITE_P(Standings, PlacingLinesTest,
                         ::testing::Values(
                             // Bots at 5, 9 and 7, the player at 6: third of four.
                             LinesCase{{5, 9, 7}, 6, {"2.Bot2", "3.You", "4.Bot0"}, 1},
                             LinesCase{{1, 2}, 6, {"1.You", "2.Bot1", "3.Bot0"}, 0},
                             LinesCase{{4}, 1, {"", "1.Bot0", "2.You"}, 2},
                             LinesCase{{4}, 8, {"1.You", "2.Bot0", ""}, 0},
                             LinesCase{{}, 3, {"1.You", ""}, 0},
                             LinesCase{{3, 2, 1}, 0, {"2.Bot1", "3.Bot2", "4.You"}, 2},
                             // Equal heights keep the field order: bots in spawn order, then the player.
                             LinesCase{{2, 2}, 2, {"1.Bot0", "2.Bot1", "3.You"}, 2}));

TEST_P(PlacingLinesTest, LinesAroundThePlayer) {
    const LinesCase& c = GetParam();
    Place(c.bots, c.player);
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(counter().Highlighted(), c.highlighted);
    for (const auto& [id, color] : counter().Colors) {
        // The highlighted id is checked above; the other coloured lines must be plain white.
        if (id != c.highlighted) {
            EXPECT_EQ(color, Color::White());
        }
    }
}

TEST_F(PlacingTest, LeadersThatCanMoveWearTheCrown) {
    // By height the order is Bot1 (9), Bot2 (7), the player (6), Bot0 (5), Bot3 (1), and the first
    // three are crowned.
    Place({5, 9, 7, 1}, 6);
    EXPECT_TRUE(Crowned(Bot(1)));
    EXPECT_TRUE(Crowned(Bot(2)));
    EXPECT_TRUE(Crowned(*player));
    EXPECT_FALSE(Crowned(Bot(0)));
    EXPECT_FALSE(Crowned(Bot(3)));

    Bot(1).IsCanMove = false;
    loop.Step();
    EXPECT_FALSE(Crowned(Bot(1)));
    EXPECT_TRUE(Crowned(Bot(2)));
    // Bot1 loses its crown but still fills its place in the order, so fourth-placed Bot0 does not
    // move up to one.
    EXPECT_FALSE(Crowned(Bot(0)));
}

TEST_F(PlacingTest, NothingChangesWhileNobodyCanMove) {
    Place({5, 9}, 6);
    const std::vector<std::string> before = Lines();
    const int writes = counter().Writes;
    for (int i = 0; i < 2; ++i) {
        Bot(i).IsCanMove = false;
    }
    player->IsCanMove = false;
    // At 20 Bot0 would lead if the standings were still being worked out, so an update could not
    // go unnoticed.
    SetHeight(Bot(0), 20);
    loop.Step();
    EXPECT_EQ(counter().Writes, writes);
    EXPECT_EQ(Lines(), before);
    // The crown stays on although Bot1 cannot move, because the whole display is held, crowns
    // included.
    EXPECT_TRUE(Crowned(Bot(1)));
}

TEST_F(PlacingTest, DeadBotLeavesTheStandingsAndItsCrown) {
    Place({9, 1}, 5);
    ASSERT_TRUE(Crowned(Bot(0)));
    LadderMove& leader = Bot(0);
    // Taken while the movement still exists, since the crown has to be looked up through the body
    // after the movement is gone.
    SceneObject& body = leader.GetObject();
    // What a fall does: the movement goes at once, the body a few seconds later.
    scene.Destroy(leader);
    loop.Step();
    loop.Step();
    // Two racers are left, so the third line is overwritten with an empty text and does not keep
    // the old entry.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"1.You", "2.Bot1", ""}));
    const CrownScript* crown = body.GetComponentInChildren<CrownScript>(true);
    ASSERT_NE(crown, nullptr);
    EXPECT_FALSE(crown->GetObject().ActiveSelf());
}

TEST_F(PlacingTest, MissingPlayerFreezesTheDisplay) {
    Place({9, 1}, 5);
    scene.Destroy(*player);
    loop.Step();
    // Counted after the frame that follows the destruction, so only writes caused by the new
    // height would show.
    const int writes = counter().Writes;
    SetHeight(Bot(1), 30);
    loop.Step();
    EXPECT_EQ(counter().Writes, writes);
    EXPECT_EQ(rating->Player(), nullptr);
}

TEST_F(PlacingTest, FinishersRankInTheOrderTheyReachedTheTopNotByHeightOrSpawnOrder) {
    struct Case {
        const char* What;
        // Who reaches the top, in that order ("P" the player, "0"/"1" the bots), and how far above
        // the row's foot each then stands.
        std::vector<std::pair<char, float>> Arrivals;
        std::vector<std::string> Lines;
    };
    const Case cases[] = {
        {"a later finisher standing higher stays behind",
         {{'1', 0.0f}, {'0', 0.3f}},
         {"1.Bot1", "2.Bot0", "3.You"}},
        {"level on the row, the spawn order does not decide",
         {{'1', 0.0f}, {'0', 0.0f}},
         {"1.Bot1", "2.Bot0", "3.You"}},
        {"the player who got there first shows first",
         {{'P', 0.0f}, {'0', 0.3f}},
         {"1.You", "2.Bot0", "3.Bot1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Place({2, 1}, 5);
        for (const auto& [who, extra] : c.Arrivals) {
            ReachTop(who == 'P' ? *player : Bot(who - '0'), extra);
        }
        EXPECT_EQ(Lines(), c.Lines);
        for (const auto& [id, text] : counter().Lines) {
            EXPECT_EQ(counter().Highlighted() == id, text.find(".You") != std::string::npos) << text;
        }
        TearDown();
        SetUp();
    }
}

TEST_F(PlacingTest, LeadersKeepTheCrownOnceTheyHaveFinished) {
    Place({2, 1, 3}, 5);
    ReachTop(Bot(1));
    ReachTop(Bot(0), 0.2f);
    for (int frame = 0; frame < 30; ++frame) {
        loop.Step();
    }
    // Both finishers no longer move; with the player third all three wear the crown.
    EXPECT_TRUE(Crowned(Bot(1)));
    EXPECT_TRUE(Crowned(Bot(0)));
    EXPECT_TRUE(Crowned(*player));
    EXPECT_FALSE(Crowned(Bot(2)));
    // The standings go on while the finishers stand still and the others climb.
    SetHeight(Bot(2), 7);
    loop.Step();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"2.Bot0", "3.Bot2", "4.You"}));
    EXPECT_TRUE(Crowned(Bot(2)));
    EXPECT_FALSE(Crowned(*player));
    EXPECT_TRUE(Crowned(Bot(1)));
    EXPECT_TRUE(Crowned(Bot(0)));
}

}  // namespace
