/*
 * Checks how bots sense, spawn and get their characters, from live scene objects down to plain
 * calculations. The sensor tests hand contacts straight to a bot's sensor, or let the physics step
 * produce them, and then read its lists. The spawner tests build a tower, set the bot count and
 * emit a stage message; spawning happens during that emit, so tower and count must be in place
 * first. The remaining tests need no scene: they call the spawner's static draws with fixed
 * tables, or parse pattern tables from JSON.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "bots/BotSpawner.h"
#include "level/LadderTrigger.h"
#include "platform/physics/SphereCollider.h"
#include "tests/bots/BotTestSupport.h"

using namespace Assets::Scripts::Interfaces;

namespace {

using P = BotPatternType;

class BotSensorTest : public BotsTest {
protected:
    // A pickup that says it lies on cell, hung far above the tower so that only the contacts the
    // test sends reach the sensor.
    LadderTrigger& Pickup(Vector2Int cell) {
        SceneObject* object = scene.Instantiate("LadderPickup");
        object->GetTransform().SetPosition({0.0f, 500.0f, 0.0f});
        auto* trigger = object->GetComponent<LadderTrigger>();
        // Pickups made here share one world position, so an ordering by distance can come only
        // from this cell, not from the transform.
        trigger->Position = cell;
        return *trigger;
    }
    static Collider& VolumeOf(LadderTrigger& pickup) { return *pickup.GetComponent<Collider>(); }
};

// The own body is sent by hand first, which tests the sensor's filter without depending on what
// physics reports.
TEST_F(BotSensorTest, NeverListsItsOwnBot) {
    AllLadders();
    Build(10, 12);
    LadderMove& bot = SpawnBot({3, 2}, {P::winerNoLadders});
    loop.Step();
    SensorOf(bot).OnTriggerEnter(BodyOf(bot));
    EXPECT_TRUE(SensorOf(bot).Characters().empty());
    EXPECT_TRUE(SensorOf(bot).LadderItems().empty());
    // Through the physics step too: the sensor volume holds the bot's own body all the time.
    loop.Run(3);
    EXPECT_TRUE(SensorOf(bot).Characters().empty());
}

// The near rival is one column and one row away. The far one is in the bot's own column but nine
// rows up, so height alone keeps it out.
TEST_F(BotSensorTest, RivalsNearbyAreSensedThroughThePhysicsStep) {
    AllLadders();
    Build(10, 12);
    LadderMove& bot = SpawnBot({3, 2}, {});
    LadderMove& near = SpawnBot({4, 3}, {}, "Near");
    SpawnBot({3, 11}, {}, "Far");  // 4.5 units up: outside the volume
    loop.Run(2);
    const auto& sensed = SensorOf(bot).Characters();
    // Must stop the test on a wrong size, because front() on an empty list is undefined.
    ASSERT_EQ(sensed.size(), 1u);
    EXPECT_EQ(sensed.front().Get(), &near);
}

// The sensor doesn't merge repeated contacts: an enter adds an entry and an exit takes off one, so
// the size goes 2, 1, 0. A rival is forgotten once its exits match its enters.
TEST_F(BotSensorTest, TwiceEnteredIsListedTwiceAndLeavesOneAtATime) {
    AllLadders();
    Build(10, 12);
    LadderMove& bot = SpawnBot({3, 2}, {});
    LadderMove& rival = SpawnBot({5, 2}, {}, "Rival");
    loop.Step();
    BotSensor& sensor = SensorOf(bot);
    sensor.OnTriggerEnter(BodyOf(rival));
    sensor.OnTriggerEnter(BodyOf(rival));
    EXPECT_EQ(sensor.Characters().size(), 2u);
    sensor.OnTriggerExit(BodyOf(rival));
    EXPECT_EQ(sensor.Characters().size(), 1u);
    sensor.OnTriggerExit(BodyOf(rival));
    EXPECT_TRUE(sensor.Characters().empty());
}

TEST_F(BotSensorTest, NoPickupsGivesFalseAndOrigin) {
    AllLadders();
    Build(10, 12);
    LadderMove& bot = SpawnBot({3, 2}, {});
    loop.Step();
    // Starts away from the origin so that the reset to (0, 0) shows. As (0, 0) is also a real
    // cell, a caller has to go by the returned bool, not the position.
    Vector2Int position{7, 7};
    EXPECT_FALSE(SensorOf(bot).GetClosestLadderPosition(position));
    EXPECT_EQ(position, Vector2Int(0, 0));
}

// Distances are from the bot's cell (3, 2): (6, 6) is 3 columns and 4 rows off, so 5.
TEST_F(BotSensorTest, ClosestPickupSortsByDistanceAndDropsTakenOnes) {
    AllLadders();
    Build(10, 12);
    LadderMove& bot = SpawnBot({3, 2}, {});
    loop.Step();
    BotSensor& sensor = SensorOf(bot);
    LadderTrigger& far = Pickup({6, 6});   // 5
    LadderTrigger& tieA = Pickup({3, 4});  // 2
    LadderTrigger& tieB = Pickup({5, 2});  // 2, entered after tieA
    LadderTrigger& gone = Pickup({3, 3});  // 1, destroyed before the query
    // The farthest goes in first, so leaving the list in order of entry would give the wrong
    // answer.
    for (LadderTrigger* item : {&far, &tieA, &tieB, &gone}) {
        sensor.OnTriggerEnter(VolumeOf(*item));
    }
    // Taken away without an exit contact, so the sensor has to notice by itself that the item is
    // gone. At distance 1 it would win the query if it still counted.
    scene.Destroy(gone.GetObject());
    loop.Step();
    Vector2Int position;
    ASSERT_TRUE(sensor.GetClosestLadderPosition(position));
    EXPECT_EQ(position, Vector2Int(3, 4));
    std::vector<Vector2Int> order;
    for (const auto& item : sensor.LadderItems()) {
        order.push_back(item->Position);
    }
    // The tie at distance 2 keeps the order of entry, (3, 4) before (5, 2).
    EXPECT_EQ(order, (std::vector<Vector2Int>{{3, 4}, {5, 2}, {6, 6}}));
}

class BotSpawnerTest : public BotsTest {
protected:
    // The base set-up has to run first: it loads the configuration that AllLadders changes and
    // creates the generator handed to the spawner.
    void SetUp() override {
        BotsTest::SetUp();
        AllLadders();
        spawner = &BuildBotSpawner(scene.CreateObject("Scene").GetTransform(), *generator);
        loop.Step();
    }
    // Brings the level to the point where bots exist. The count is written before the message
    // because the spawner reads it while handling the emit; callers look at the bots with no frame
    // in between.
    void Stage(int columns, int bots) {
        Build(columns, 20);
        DataManager::PlayerData()->BotsCount = bots;
        TARV::Emit(std::make_shared<LoadingStage_Message>(2));
    }
    // Copies the stored list as it is, without going through the spawner's own Bots(), which drops
    // destroyed entries. The raw pointers are good only while the bots live.
    std::vector<LadderMove*> Bots() const {
        std::vector<LadderMove*> bots;
        for (const auto& bot : spawner->bots) {
            bots.push_back(bot.Get());
        }
        return bots;
    }
    // Set anew by SetUp for each test; the component belongs to its scene object, so the fixture
    // doesn't delete it.
    BotSpawner* spawner = nullptr;
};

// Three bots split the ring into four equal parts: 16 / (3 + 1) = 4 columns apart, which leaves
// column 0 free.
TEST_F(BotSpawnerTest, SixteenColumnsAndThreeBotsStandOnColumnsFourEightTwelve) {
    Stage(16, 3);
    const std::vector<LadderMove*> bots = Bots();
    ASSERT_EQ(bots.size(), 3u);
    std::vector<Vector2Int> cells;
    std::set<std::string> names;
    for (LadderMove* bot : bots) {
        cells.push_back(bot->Position());
        names.insert(bot->GetObject().Name);
        EXPECT_EQ(bot->LevelGenerator.Get(), generator);
        // Spawned bots are held in place until something releases them.
        EXPECT_FALSE(bot->IsCanMove);
        EXPECT_EQ(bot->GetTransform().Parent(), &spawner->GetTransform());
    }
    EXPECT_EQ(cells, (std::vector<Vector2Int>{{4, 0}, {8, 0}, {12, 0}}));
    // A set drops duplicates, so three entries mean that no name was given twice.
    EXPECT_EQ(names.size(), 3u);
    for (const std::string& name : names) {
        EXPECT_NE(std::find(config->BotsNames.begin(), config->BotsNames.end(), name),
                  config->BotsNames.end())
            << name;
    }
}

// A count of two is set beforehand, so the empty list after the other stages is due to the stage
// number and not to a lack of bots. Stage() covers the loading message for stage 2; here the
// restart message is sent.
TEST_F(BotSpawnerTest, SpawnsOnStageTwoOfLoadingAndRestartOnly) {
    Build(16, 20);
    DataManager::PlayerData()->BotsCount = 2;
    for (int stage : {0, 1, 3, 9}) {
        TARV::Emit(std::make_shared<LoadingStage_Message>(stage));
        TARV::Emit(std::make_shared<RestartStage_Message>(stage));
    }
    EXPECT_TRUE(spawner->bots.empty());
    TARV::Emit(std::make_shared<RestartStage_Message>(2));
    EXPECT_EQ(spawner->bots.size(), 2u);
}

TEST_F(BotSpawnerTest, NoBotsForACountOfZeroOrLess) {
    for (int count : {0, -1}) {
        Stage(16, count);
        EXPECT_TRUE(spawner->bots.empty()) << count;
        // Clears the tower so that the next count builds on an empty level.
        DestroyLevel();
    }
}

// The bots have to go from three places: the spawner's list, its child objects and the scene. The
// first count of 3 proves that there was something to remove.
TEST_F(BotSpawnerTest, GlobalDestroyRemovesTheBotsAndClearsTheList) {
    Stage(16, 3);
    ASSERT_EQ(spawner->GetTransform().ChildCount(), 3);
    DestroyLevel();
    EXPECT_TRUE(spawner->bots.empty());
    EXPECT_EQ(spawner->GetTransform().ChildCount(), 0);
    EXPECT_TRUE(scene.FindObjectsOfType<BotController>().empty());
}

// The middle bot, on column 8, is destroyed behind the spawner's back. Asking for the list must
// drop the dead entry and keep the others in their order.
TEST_F(BotSpawnerTest, ListDropsDestroyedBots) {
    Stage(16, 3);
    LadderMove* second = Bots()[1];
    scene.Destroy(second->GetObject());
    loop.Step();
    const auto& living = spawner->Bots();
    ASSERT_EQ(living.size(), 2u);
    EXPECT_EQ(living[0]->Position(), Vector2Int(4, 0));
    EXPECT_EQ(living[1]->Position(), Vector2Int(12, 0));
}

// The walk adds up the chances and takes the first entry whose running total is above the draw.
// With 30 and 70, draw 29 is below 30 and takes the first; draw 30 is not, so it goes on to the
// second, whose total is 100. With 30 and 20 the total ends at 50, so draws from 50 up find
// nothing.
TEST(BotSpawnerDraw, ChanceTableWalk) {
    const std::vector<PatternsChance> table = {{30, {P::agressive}}, {70, {P::slow}}};
    const std::vector<PatternsChance> short_ = {{30, {P::agressive}}, {20, {P::slow}}};
    struct Case {
        const std::vector<PatternsChance>* Table;
        int Draw;
        int Entry;  // −1: none, the template's list stays
    };
    const Case cases[] = {{&table, 0, 0},   {&table, 29, 0},  {&table, 30, 1},   {&table, 99, 1},
                          {&short_, 29, 0}, {&short_, 49, 1}, {&short_, 50, -1}, {&short_, 99, -1}};
    for (const Case& c : cases) {
        const PatternsChance* picked = BotSpawner::PickEntry(*c.Table, c.Draw);
        const PatternsChance* expected =
            c.Entry < 0 ? nullptr : &(*c.Table)[static_cast<std::size_t>(c.Entry)];
        // Compares addresses: the pick points into the caller's table, so that table must outlive
        // the result.
        EXPECT_EQ(picked, expected) << "draw " << c.Draw;
    }
}

// An entry's share runs in a straight line from its chance at difficulty 0 to chanceAtTop at the
// top; without chanceAtTop it stays.
TEST(BotSpawnerDraw, ChancesFollowTheDifficulty) {
    PatternsChance growing{10, {P::agressive}, 30};
    PatternsChance fixed{40, {P::slow}};
    struct Case {
        int Difficulty;
        int Growing;
        int Fixed;
    };
    // The growing entry gains (30 - 10) / 20 = 1 point per difficulty step, so difficulty 10 gives
    // 20. Values outside the range are held at its ends: 25 counts as 20 and -3 as 0.
    const Case cases[] = {{0, 10, 40}, {10, 20, 40}, {20, 30, 40}, {25, 30, 40}, {-3, 10, 40}};
    for (const Case& c : cases) {
        EXPECT_EQ(growing.ChanceAt(c.Difficulty, 20), c.Growing) << c.Difficulty;
        EXPECT_EQ(fixed.ChanceAt(c.Difficulty, 20), c.Fixed) << c.Difficulty;
    }
    const std::vector<PatternsChance> table = {growing, fixed};
    // Draw 15 falls in the first entry only once its share has grown past 15.
    EXPECT_EQ(BotSpawner::PickEntry(table, 15, 0, 20), &table[1]);
    // At difficulty 0 the first share is 10, so draw 15 passes on to the second entry; at 20 the
    // share is 30 and covers it.
    EXPECT_EQ(BotSpawner::PickEntry(table, 15, 20, 20), &table[0]);
}

TEST(BotSpawnerDraw, StartColumnsPutTheNearOnesBesideThePlayer) {
    struct Case {
        int Columns;
        int Count;
        int Near;
        std::vector<int> Expected;
    };
    // Near columns alternate between the two sides of column 0 in steps of two, wrapping round the
    // ring: on 60 columns 2, then 60 - 2 = 58, then 4. The vectors are compared in order, so the
    // near ones must also come first.
    const Case cases[] = {
        // None near: the even spacing, column 0 (the player's) left free.
        {16, 3, 0, {4, 8, 12}},
        {60, 2, 2, {2, 58}},
        {60, 5, 3, {2, 58, 4, 6, 56}},
        // More near ones than bots: all of them near.
        {40, 2, 9, {2, 38}},
    };
    for (const Case& c : cases) {
        const std::vector<int> columns = BotSpawner::StartColumns(c.Columns, c.Count, c.Near);
        EXPECT_EQ(columns, c.Expected) << c.Columns << " " << c.Count << " " << c.Near;
    }
    // Whatever the mix, no two bots share a column and none takes the player's.
    for (const int near : {0, 1, 2, 5, 8}) {
        const std::vector<int> columns = BotSpawner::StartColumns(60, 14, near);
        // Stops on a wrong size, since the set made from an empty result would have no first or
        // last element to read below.
        ASSERT_EQ(columns.size(), 14u);
        std::set<int> distinct(columns.begin(), columns.end());
        EXPECT_EQ(distinct.size(), 14u) << near;
        EXPECT_EQ(distinct.count(0), 0u) << near;
        EXPECT_GT(*distinct.begin(), 0);
        EXPECT_LT(*distinct.rbegin(), 60);
    }
}

TEST(BotSpawnerDraw, TraitsComeFromTheCurvesAndThePatternEntry) {
    DataConfigAsset config;
    // Each point holds a difficulty, then the lowest and highest speed. Difficulty 10 lies
    // halfway, so its limits are (1.0 + 1.6) / 2 = 1.3 and (1.2 + 2.0) / 2 = 1.6.
    config.BotClimbSpeed = {{0, 1.0f, 1.2f}, {20, 1.6f, 2.0f}};
    config.BotReaction = {0.2f, 0.6f};
    PatternsChance entry{10, {P::slow}};
    entry.hesitationsPerMinute = 6;
    entry.wrongTurnsPerMinute = 3;
    entry.hesitationMin = 0.25f;
    entry.hesitationMax = 0.75f;
    PatternsChance slower = entry;
    slower.speedScale = 0.5f;
    Random::InitState(5);
    // The speed and reaction are random, so many draws are held against the limits; the fixed seed
    // makes a failure repeatable.
    for (int i = 0; i < 50; ++i) {
        const BotTraits low = BotSpawner::DrawTraits(config, 0, &entry);
        EXPECT_GE(low.ClimbSpeed, 1.0f);
        EXPECT_LE(low.ClimbSpeed, 1.2f);
        const BotTraits mid = BotSpawner::DrawTraits(config, 10, nullptr);
        EXPECT_GE(mid.ClimbSpeed, 1.3f);
        EXPECT_LE(mid.ClimbSpeed, 1.6f);
        EXPECT_GE(low.Reaction, 0.2f);
        EXPECT_LE(low.Reaction, 0.6f);
        // The entry's rates are per minute and the traits' per second: 6 / 60 = 0.1 and 3 / 60 =
        // 0.05.
        EXPECT_FLOAT_EQ(low.HesitationsPerSecond, 0.1f);
        EXPECT_FLOAT_EQ(low.WrongTurnsPerSecond, 0.05f);
        EXPECT_EQ(low.Hesitation, (CommonUtils::MinMaxFloat{0.25f, 0.75f}));
        // With no entry picked the bot makes no hesitations; the speed still comes from the curve.
        EXPECT_EQ(mid.HesitationsPerSecond, 0.0f);
        const BotTraits half = BotSpawner::DrawTraits(config, 0, &slower);
        // The scale applies to the drawn speed, so 1.0 to 1.2 becomes 0.5 to 0.6.
        EXPECT_GE(half.ClimbSpeed, 0.5f);
        EXPECT_LE(half.ClimbSpeed, 0.6f);
    }
    // An entry's scale works on the one bot speed too.
    DataConfigAsset single;
    single.BotVerticalMoveSpeed = 1.5f;
    EXPECT_FLOAT_EQ(BotSpawner::DrawTraits(single, 5, &slower).ClimbSpeed, 0.75f);
    // No curve: the configuration's one bot speed.
    EXPECT_EQ(BotSpawner::DrawTraits(DataConfigAsset{}, 5, nullptr).ClimbSpeed, 0.0f);
}

TEST_F(BotSpawnerTest, ChancesBelowAHundredKeepTheTemplateListForTheRest) {
    // Replaces the whole table before any bot is spawned. Draws of 50 and up match no entry, and
    // those bots keep the pattern list of their template.
    spawner->patterns = {{50, {P::slow}}};
    Stage(100, 24);
    int drawn = 0;
    int kept = 0;
    for (LadderMove* bot : Bots()) {
        const auto& list = ControllerOf(*bot).BotPatternsTypes;
        if (list == std::vector<P>{P::slow}) {
            ++drawn;
        } else {
            EXPECT_EQ(list, DefaultBotPatterns());
            ++kept;
        }
    }
    // Seeded: both halves of the draw occur among 24 bots.
    EXPECT_GT(drawn, 0);
    EXPECT_GT(kept, 0);
    // The loop adds one to one of the two counts for each bot, so this sum checks that all 24 were
    // spawned.
    EXPECT_EQ(drawn + kept, 24);
}

TEST(BotPatternTable, ShippedTableAddsUpToAHundred) {
    const ReadResult text = FileIO::ReadAllText(std::string(RUNGWAY_ASSETS_DIR) + "/BotPatterns.json");
    ASSERT_EQ(text.Status, ReadResult::Status::Ok);
    const BotPatternTableResult table = ParseBotPatternTable(text.Text, "BotPatterns.json");
    ASSERT_TRUE(table.Ok) << table.Error;
    int total = 0;
    for (const PatternsChance& entry : table.Patterns) {
        total += entry.chance;
        EXPECT_FALSE(entry.pattenrs.empty());
    }
    // A full hundred leaves no draw from 0 to 99 without an entry at difficulty 0. The parser
    // itself accepts less, so this is a rule for the shipped file.
    EXPECT_EQ(total, 100);
}

TEST(BotPatternTable, BadTablesNameTheField) {
    struct Case {
        const char* Json;
        const char* Names;
    };
    // The totals are checked at both ends of the difficulty: 60 + 60 is too much at the start,
    // while 50 + 50 passes there but fails at the top, where the first entry has grown to 70 and
    // the second stays at 50. Unknown keys such as chanse are refused rather than ignored.
    const Case cases[] = {
        {"[]", "patterns is missing"},
        {R"({"patterns": [{"pattenrs": ["slow"]}]})", "patterns[0].chance"},
        {R"({"patterns": [{"chance": 120, "pattenrs": ["slow"]}]})", "patterns[0].chance is 120"},
        {R"({"patterns": [{"chance": 10, "pattenrs": []}]})", "patterns[0].pattenrs is missing or empty"},
        {R"({"patterns": [{"chance": 10, "pattenrs": ["slow", "fast"]}]})",
         "patterns[0].pattenrs[1] is \"fast\""},
        {R"({"patterns": [{"chance": 60, "pattenrs": [4]}, {"chance": 60, "pattenrs": [1]}]})",
         "add up to 120"},
        {"{", "not valid JSON"},
        {R"({"patterns": [{"chance": 10, "chanceAtTop": 101, "pattenrs": ["slow"]}]})",
         "patterns[0].chanceAtTop is 101"},
        {R"({"patterns": [{"chance": 50, "chanceAtTop": 70, "pattenrs": ["slow"]},
                          {"chance": 50, "pattenrs": ["passive"]}]})",
         "at the top difficulty add up to 120"},
        {R"({"patterns": [{"chance": 10, "hesitationsPerMinute": -1, "pattenrs": ["slow"]}]})",
         "patterns[0].hesitationsPerMinute is -1"},
        {R"({"patterns": [{"chance": 10, "wrongTurnsPerMinute": "often", "pattenrs": ["slow"]}]})",
         "patterns[0].wrongTurnsPerMinute"},
        {R"({"patterns": [{"chance": 10, "hesitationSeconds": {"Min": 2, "Max": 1}, "pattenrs": ["slow"]}]})",
         "patterns[0].hesitationSeconds"},
        {R"({"patterns": [{"chance": 10, "chanse": 3, "pattenrs": ["slow"]}]})", "patterns[0].chanse"},
        {R"({"patterns": [{"chance": 10, "speedScale": 0, "pattenrs": ["slow"]}]})",
         "patterns[0].speedScale is 0"},
    };
    for (const Case& c : cases) {
        const BotPatternTableResult table = ParseBotPatternTable(c.Json, "T");
        EXPECT_FALSE(table.Ok) << c.Json;
        // Looks for a part of the message, so its other wording may change as long as the field or
        // value is still named.
        EXPECT_NE(table.Error.find(c.Names), std::string::npos) << table.Error;
    }
    // Patterns may be given by number or by name, even mixed in one list, and their order is kept.
    // A total of 40 is accepted.
    const BotPatternTableResult numbers =
        ParseBotPatternTable(R"({"patterns": [{"chance": 40, "pattenrs": [7, "slow"]}]})", "T");
    ASSERT_TRUE(numbers.Ok) << numbers.Error;
    EXPECT_EQ(numbers.Patterns[0].pattenrs, (std::vector<P>{P::MoveUpOnStart, P::slow}));
}

}  // namespace
