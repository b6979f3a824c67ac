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
        trigger->Position = cell;
        return *trigger;
    }
    static Collider& VolumeOf(LadderTrigger& pickup) { return *pickup.GetComponent<Collider>(); }
};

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

TEST_F(BotSensorTest, RivalsNearbyAreSensedThroughThePhysicsStep) {
    AllLadders();
    Build(10, 12);
    LadderMove& bot = SpawnBot({3, 2}, {});
    LadderMove& near = SpawnBot({4, 3}, {}, "Near");
    SpawnBot({3, 11}, {}, "Far");  // 4.5 units up: outside the volume
    loop.Run(2);
    const auto& sensed = SensorOf(bot).Characters();
    ASSERT_EQ(sensed.size(), 1u);
    EXPECT_EQ(sensed.front().Get(), &near);
}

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
    Vector2Int position{7, 7};
    EXPECT_FALSE(SensorOf(bot).GetClosestLadderPosition(position));
    EXPECT_EQ(position, Vector2Int(0, 0));
}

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
    for (LadderTrigger* item : {&far, &tieA, &tieB, &gone}) {
        sensor.OnTriggerEnter(VolumeOf(*item));
    }
    scene.Destroy(gone.GetObject());
    loop.Step();
    Vector2Int position;
    ASSERT_TRUE(sensor.GetClosestLadderPosition(position));
    EXPECT_EQ(position, Vector2Int(3, 4));
    std::vector<Vector2Int> order;
    for (const auto& item : sensor.LadderItems()) {
        order.push_back(item->Position);
    }
    EXPECT_EQ(order, (std::vector<Vector2Int>{{3, 4}, {5, 2}, {6, 6}}));
}

class BotSpawnerTest : public BotsTest {
protected:
    void SetUp() override {
        BotsTest::SetUp();
        AllLadders();
        spawner = &BuildBotSpawner(scene.CreateObject("Scene").GetTransform(), *generator);
        loop.Step();
    }
    void Stage(int columns, int bots) {
        Build(columns, 20);
        DataManager::PlayerData()->BotsCount = bots;
        TARV::Emit(std::make_shared<LoadingStage_Message>(2));
    }
    std::vector<LadderMove*> Bots() const {
        std::vector<LadderMove*> bots;
        for (const auto& bot : spawner->bots) {
            bots.push_back(bot.Get());
        }
        return bots;
    }
    BotSpawner* spawner = nullptr;
};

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
        EXPECT_FALSE(bot->IsCanMove);
        EXPECT_EQ(bot->GetTransform().Parent(), &spawner->GetTransform());
    }
    EXPECT_EQ(cells, (std::vector<Vector2Int>{{4, 0}, {8, 0}, {12, 0}}));
    EXPECT_EQ(names.size(), 3u);
    for (const std::string& name : names) {
        EXPECT_NE(std::find(config->BotsNames.begin(), config->BotsNames.end(), name),
                  config->BotsNames.end())
            << name;
    }
}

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
        DestroyLevel();
    }
}

TEST_F(BotSpawnerTest, GlobalDestroyRemovesTheBotsAndClearsTheList) {
    Stage(16, 3);
    ASSERT_EQ(spawner->GetTransform().ChildCount(), 3);
    DestroyLevel();
    EXPECT_TRUE(spawner->bots.empty());
    EXPECT_EQ(spawner->GetTransform().ChildCount(), 0);
    EXPECT_TRUE(scene.FindObjectsOfType<BotController>().empty());
}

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
        EXPECT_EQ(picked, expected) << "draw " << c.Draw;
    }
}

TEST_F(BotSpawnerTest, ChancesBelowAHundredKeepTheTemplateListForTheRest) {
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
    EXPECT_EQ(total, 100);
}

TEST(BotPatternTable, BadTablesNameTheField) {
    struct Case {
        const char* Json;
        const char* Names;
    };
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
    };
    for (const Case& c : cases) {
        const BotPatternTableResult table = ParseBotPatternTable(c.Json, "T");
        EXPECT_FALSE(table.Ok) << c.Json;
        EXPECT_NE(table.Error.find(c.Names), std::string::npos) << table.Error;
    }
    const BotPatternTableResult numbers =
        ParseBotPatternTable(R"({"patterns": [{"chance": 40, "pattenrs": [7, "slow"]}]})", "T");
    ASSERT_TRUE(numbers.Ok) << numbers.Error;
    EXPECT_EQ(numbers.Patterns[0].pattenrs, (std::vector<P>{P::MoveUpOnStart, P::slow}));
}

}  // namespace
