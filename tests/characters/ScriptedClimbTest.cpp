/*
 * Plays a whole climb on the real game content, using only movement requests. A planner searches
 * the grid for the cheapest route, and the test turns the first cell of that route into a request,
 * runs a frame and plans again when the cell changes or a request is refused. It fetches two
 * ladders first and then heads for the top row. Inventory changes are counted along the way and
 * compared at the end with the ladder cells, the remaining pickups, the counter text and the
 * carried stack.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <queue>
#include <set>
#include <utility>

#include "content/GameContent.h"
#include "content/LevelTemplates.h"
#include "game/DifficultyManager.h"
#include "level/CylinderScaler.h"
#include "level/LaddersOnSpine.h"
#include "platform/core/Random.h"
#include "tests/characters/CharacterTestSupport.h"

using namespace Assets::Scripts::Interfaces;

namespace {

using Assets::Scripts::Manager::DifficultyManager;

// Plans a route over the grid as a player would see it: climb ladder cells, step sideways onto
// ladder cells below the top row, spend a carried ladder on a gap above, pick up the ladders
// lying on the way. Cheapest route by moves, with side steps dearer than climbing.
class RoutePlanner {
public:
    // Keeps only a reference to the generator, which must outlive the planner. Each plan therefore
    // reads the grid as it is at that moment, including ladders placed since the last one.
    RoutePlanner(const LevelGenerator& generator, int capacity)
        : _generator(generator), _capacity(capacity) {}

    // The cells from start (excluded) to the first cell that satisfies goal; empty when none.
    template <class Goal>
    std::vector<Vector2Int> Plan(Vector2Int start, int ladders, const std::set<std::pair<int, int>>& pickups,
                                 Goal goal) const {
        const int width = _generator.Width();
        const int height = _generator.Height();
        // The number of carried ladders is part of a search state, from none up to the capacity.
        // The same cell with more ladders in hand can open routes that are closed with fewer.
        const int layers = _capacity + 1;
        // Packs column, row and ladder count into one number. With height 10 and 3 layers, column
        // 1, row 4 and 2 ladders give (1 * 10 + 4) * 3 + 2 = 44.
        const auto index = [&](int x, int y, int l) { return (x * height + y) * layers + l; };
        const int states = width * height * layers;
        std::vector<int> cost(static_cast<std::size_t>(states), std::numeric_limits<int>::max());
        std::vector<int> parent(static_cast<std::size_t>(states), -1);
        using Entry = std::pair<int, int>;
        // The greater comparison puts the lowest cost on top, so states are settled in order of
        // cost and the first goal taken out is a cheapest one.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        // The ladder count is limited to the capacity, because a higher one would run into the
        // index of the next cell.
        const int first = index(start.x, start.y, std::min(ladders, _capacity));
        cost[static_cast<std::size_t>(first)] = 0;
        open.push({0, first});
        const auto isLadder = [&](int x, int y) {
            return _generator.GetElement({x, y}).Cell == Cell::Ladder;
        };
        while (!open.empty()) {
            const int c = open.top().first;
            const int s = open.top().second;
            open.pop();
            // A state is queued again whenever a cheaper way to it turns up, and the older entry
            // stays in the queue. Its cost no longer matches the table, so it is skipped.
            if (c != cost[static_cast<std::size_t>(s)]) {
                continue;
            }
            // Undoes the packing: 44 with 3 layers and height 10 gives 44 % 3 = 2 ladders, 14 % 10
            // = row 4 and 14 / 10 = column 1.
            const int l = s % layers;
            const int y = (s / layers) % height;
            const int x = s / layers / height;
            // The starting state does not count as a goal, so a route that is found has at least
            // one cell and its front can be read.
            if (s != first && goal(Vector2Int(x, y))) {
                return Unwind(parent, s, first, layers, height);
            }
            // Tries one move to a neighbour and records it only if it is cheaper than the best way
            // known so far. The present state is stored as the parent from which the route is
            // rebuilt.
            const auto relax = [&](int nx, int ny, int nl, int step) {
                if (pickups.count({nx, ny})) {
                    // Entering a cell with a pickup adds a ladder, but never beyond the capacity:
                    // with 3 of 3 carried, the count stays 3.
                    nl = std::min(nl + 1, _capacity);
                }
                const int n = index(nx, ny, nl);
                if (c + step < cost[static_cast<std::size_t>(n)]) {
                    cost[static_cast<std::size_t>(n)] = c + step;
                    parent[static_cast<std::size_t>(n)] = s;
                    open.push({c + step, n});
                }
            };
            if (y + 1 < height) {
                if (isLadder(x, y + 1)) {
                    // Going up costs 1, whether onto a ladder or into a gap. The gap also uses up
                    // one carried ladder, which leads to a lower layer.
                    relax(x, y + 1, l, 1);
                } else if (l > 0) {
                    relax(x, y + 1, l - 1, 1);
                }
            }
            // Downwards only ladder cells can be entered, since movement never places a ladder on
            // the way down. The cost of 2 makes detours below less attractive.
            if (y > 0 && isLadder(x, y - 1)) {
                relax(x, y - 1, l, 2);
            }
            // No side steps in the top row, because movement refuses to stand there sideways.
            if (y + 1 < height) {
                for (int dx : {1, -1}) {
                    // The width is added before the remainder because -1 % width would be negative
                    // in C++. With 12 columns, left from column 0 gives (0 - 1 + 12) % 12 = 11.
                    const int nx = (x + dx + width) % width;
                    if (isLadder(nx, y)) {
                        relax(nx, y, l, 3);
                    }
                }
            }
        }
        // The queue ran dry, so no goal can be reached with the ladders at hand.
        return {};
    }

private:
    static std::vector<Vector2Int> Unwind(const std::vector<int>& parent, int s, int first, int layers,
                                          int height) {
        std::vector<Vector2Int> cells;
        // Follows the parents from the goal back to the start. The start is left out, and the
        // cells come out last to first, hence the reversal.
        for (; s != first; s = parent[static_cast<std::size_t>(s)]) {
            cells.emplace_back(s / layers / height, (s / layers) % height);
        }
        std::reverse(cells.begin(), cells.end());
        return cells;
    }

    const LevelGenerator& _generator;
    int _capacity;
};

// The real content at difficulty 0: the game's configuration asset, level objects and character
// templates, the level built by loading stage 1 and readied by loading complete. 30 frames per
// second, as the game runs.
class ScriptedClimbTest : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        Time::Reset();
        Time::SetTargetFrameRate(30);
        Assets::Scripts::Utils::TarvWrapper::Reset();
        // A fixed seed, set before content and level are created, gives the same random choices on
        // each run and so a repeatable climb.
        Random::InitState(20261224);
        ASSERT_TRUE(RegisterGameContent(RUNGWAY_ASSETS_DIR));
        DataManager::Init();
        Assets::Scripts::Manager::ResourceManager::Init();
        // The test is meant for the first difficulty, so it stops here if saved data has brought
        // in another one.
        ASSERT_EQ(DataManager::PlayerData()->DifficultyLevel, 0);
        DifficultyManager::RecalculateGameDifficulty();
        SceneObject& level = scene.CreateObject("Level");
        generator = &BuildLevelObjects(level.GetTransform());
        spines = &scene.CreateObject("CarriedLadders");
        loop.Step();
        TARV::Emit(std::make_shared<LoadingStage_Message>(1));
    }

    // Creates a character from a game template, tells it its cell, then moves the body there and
    // turns it against the column's forward, towards the tower. The column must exist, as it is
    // used directly as an index. The scene owns the object.
    LadderMove& Spawn(const char* templateName, Vector2Int cell, const char* name) {
        SceneObject* object = scene.Instantiate(templateName);
        object->Name = name;
        auto& move = *object->GetComponent<LadderMove>();
        move.Setup(cell, generator, spines);
        object->GetTransform().SetPosition(generator->GetCellWorldPosition(cell));
        const Ladder& column = *generator->LadderParentList[static_cast<std::size_t>(cell.x)].Get();
        object->GetTransform().SetForward(-column.GetTransform().Forward());
        return move;
    }

    std::set<std::pair<int, int>> PickupCells() const {
        std::set<std::pair<int, int>> cells;
        for (const LadderTrigger* pickup : scene.FindObjectsOfType<LadderTrigger>()) {
            // A pickup can still be found in the scene after it was taken, so it must be left out,
            // or the planner would head for a ladder that is gone.
            if (!pickup->IsTaken()) {
                cells.insert({pickup->Position.x, pickup->Position.y});
            }
        }
        return cells;
    }

    LogCapture log;
    Scene scene;
    // Declared after the scene it refers to: members are created in this order and destroyed in
    // reverse.
    HeadlessLoop loop{scene};
    LevelGenerator* generator = nullptr;
    SceneObject* spines = nullptr;
};

TEST_F(ScriptedClimbTest, APlayerClimbsAWholeTowerOnMovementRequests) {
    const int width = generator->Width();
    const int height = generator->Height();
    ASSERT_EQ(width, DataManager::PlayerData()->LadderCount);
    ASSERT_EQ(height, DataManager::PlayerData()->LadderHeightSegments);
    const int capacity = DataManager::PlayerData()->CurrentMaxLadders;
    // Without room for a ladder the plan of fetching some first could not work.
    ASSERT_GT(capacity, 0);

    LadderMove& player = Spawn("Player", {0, 0}, "Player");
    LadderMove& bot = Spawn("Bot", {1, 0}, "Rival");
    TARV::Emit(std::make_shared<LoadingComplete_Message>());
    // Counted after loading is complete and before anyone moves, as the starting point for the
    // sums at the end.
    const int pickupsAtStart = generator->PickupCount();
    ASSERT_GT(pickupsAtStart, 0);
    const int ladderCellsAtStart = generator->LadderCellCount();
    player.IsCanMove = true;
    bot.IsCanMove = true;

    int taken = 0;
    int spent = 0;
    int carried = 0;
    // Works out pickups and placements from the change of the count: from 0 to 2 adds two taken,
    // from 2 to 1 adds one spent.
    player.Inventory.Get()->OnLadderUpdate.Add([&](int count) {
        // Nothing else empties the inventory during the climb: a drop is a ladder placed.
        if (count > carried) {
            taken += count - carried;
        } else {
            spent += carried - count;
        }
        carried = count;
    });
    int arrivals = 0;
    player.OnClimbTop.Add([&](Transform&, bool isPlayer) { arrivals += isPlayer ? 1 : 0; });
    OutcomeRecorder outcome;
    std::vector<std::string> counter;
    EntityRecorder counterText(TARV::Entity::UITextLadderCounter, counter);

    // The rival stands beside the player at the foot of the tower: one side step knocks it off.
    loop.Step();
    // This reference can be asked later whether the object still exists, which the plain reference
    // to the bot cannot once it is destroyed.
    Ref<SceneObject> botObject = &bot.GetObject();
    ASSERT_TRUE(player.SetMove({1.0f, 0.0f}));
    EXPECT_FALSE(bot.IsAlive());
    EXPECT_EQ(player.Position(), Vector2Int(1, 0));

    RoutePlanner planner(*generator, capacity);
    std::vector<Vector2Int> route;
    bool replan = true;
    Vector2Int plannedFrom = player.Position();
    int frame = 0;
    // Ten minutes of play at 30 frames a second, 18000 frames, as the limit for a climb that gets
    // stuck.
    const int maxFrames = 30 * 600;
    for (; frame < maxFrames && arrivals == 0; ++frame) {
        // Requests pause while a side step is still sliding and once the player has lost control
        // at the top; the frames go on regardless.
        if (player.IsCanMove && !player.IsHorizontalMove()) {
            const Vector2Int at = player.Position();
            // Moving to the next row takes several frames, so the route is kept while the cell
            // stays the same. It is planned anew after a refusal or in a new cell, which is why
            // only its first cell is ever used.
            if (replan || route.empty() || at != plannedFrom) {
                plannedFrom = at;
                const auto pickups = PickupCells();
                // First fetch two ladders, then make for the top row.
                if (taken < 2) {
                    route = planner.Plan(at, player.Inventory.Get()->LaddersCount(), pickups,
                                         [&](Vector2Int cell) {
                                             return pickups.count({cell.x, cell.y}) > 0;
                                         });
                } else {
                    route = planner.Plan(at, player.Inventory.Get()->LaddersCount(), pickups,
                                         [&](Vector2Int cell) { return cell.y == height - 1; });
                }
                // An empty route must end the test, because the front is read right after this.
                ASSERT_FALSE(route.empty()) << "no route from " << at.x << "," << at.y;
                replan = false;
            }
            const Vector2Int next = route.front();
            Vector2 request(0.0f, next.y > at.y ? 1.0f : -1.0f);
            if (next.x != at.x) {
                // Tells right from left across the seam: with 12 columns, from 11 to 0 is right
                // because (11 + 1) % 12 = 0, while from 0 to 11 fails the comparison and is left.
                request = {next.x == (at.x + 1) % width ? 1.0f : -1.0f, 0.0f};
            }
            const bool ok = player.SetMove(request);
            // The grid or the inventory may no longer fit the plan, so the next frame starts from
            // a fresh one.
            if (!ok) {
                replan = true;
            }
        }
        loop.Step();
    }
    ASSERT_EQ(arrivals, 1) << "after " << frame << " frames at " << player.Position().x << ","
                           << player.Position().y;
    EXPECT_EQ(player.Position().y, height - 1);
    EXPECT_NEAR(player.GetTransform().Position().y, generator->Cylinder.Get()->CapPosition().y + 0.05f,
                1e-4f);
    // Written into the test report, so the length of the climb and the use of ladders can be
    // compared between runs.
    RecordProperty("frames", frame);
    RecordProperty("ladders_taken", taken);
    RecordProperty("ladders_spent", spent);
    // The route itself guarantees the two pickups, but at least one placed ladder is also
    // required, so that closing gaps is really exercised.
    EXPECT_GE(taken, 2);
    EXPECT_GE(spent, 1);
    // Every ladder spent closed a gap for good; every pickup taken is gone from the tower.
    EXPECT_EQ(generator->LadderCellCount(), ladderCellsAtStart + spent);
    EXPECT_EQ(generator->PickupCount(), pickupsAtStart - taken);
    EXPECT_EQ(outcome.Cameras,
              (std::vector<std::pair<CameraTargerEnum, bool>>{{CameraTargerEnum::FinalScene, false}}));
    // The rival's fall ended nothing; it is long gone.
    EXPECT_TRUE(outcome.Results.empty());
    EXPECT_FALSE(botObject);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // The counter and the carried stack show what the player carries at the top.
    const int carriedAtTop = player.Inventory.Get()->LaddersCount();
    ASSERT_FALSE(counter.empty());
    EXPECT_EQ(counter.back(),
              "UITextLadderCounter text " + std::to_string(carriedAtTop) + "/" + std::to_string(capacity));
    const LaddersOnSpine& stack = *player.GetComponent<LaddersOnSpine>();
    int shown = 0;
    // The stack may hold copies that are hidden or gone; only those that exist and are active
    // count as shown.
    for (const Ref<SceneObject>& copy : stack.Ladders()) {
        shown += copy && copy->ActiveSelf() ? 1 : 0;
    }
    EXPECT_EQ(shown, carriedAtTop);
    EXPECT_GE(static_cast<int>(stack.Ladders().size()), 1);

    TARV::Emit(std::make_shared<GlobalDestroy_Message>());
    loop.Run(3);
    // After the global destroy the grid must be empty, not merely out of sight.
    EXPECT_EQ(generator->Width(), 0);
}

}  // namespace
