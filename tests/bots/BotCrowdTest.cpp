/*
 * Plays whole races of bots without a window and measures how the crowd gets on. Run builds a
 * level from a difficulty and a seed, places the bots, steps the game for a fixed number of frames
 * and records every bot in every frame. Report prints the figures for a reader, and the test sets
 * lower limits on them. It then runs the same seed again and compares the two recordings, so
 * anything random has to depend on the seeds set at the start of Run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bots/BotSpawner.h"
#include "game/DifficultyManager.h"
#include "platform/core/Time.h"
#include "tests/bots/BotTestSupport.h"

using namespace Assets::Scripts::Interfaces;

namespace {

using Assets::Scripts::Manager::DifficultyManager;

// What one frame shows of one bot.
struct BotFrame {
    Vector2Int Cell;
    Vector3 World;
    // The coordinates are compared exactly, with no tolerance, because two runs from one seed must
    // not drift apart at all.
    bool operator==(const BotFrame& o) const {
        return Cell == o.Cell && World.x == o.World.x && World.y == o.World.y && World.z == o.World.z;
    }
};

// The vectors with an entry per bot share one index, the bot's place in the spawner's list, so
// entry 2 of each describes the same bot.
struct CrowdRun {
    int Columns = 0;
    int Rows = 0;
    std::vector<std::string> Names;
    std::vector<std::string> Patterns;
    std::vector<int> HighestRow;
    std::vector<std::vector<BotFrame>> Frames;  // per frame, per bot
    std::vector<bool> ReachedTop;
    std::vector<bool> PassedFirstGap;
    std::vector<bool> KnockedOff;
    std::vector<float> LongestIdle;  // seconds standing still before reaching the top
    bool AlwaysInGrid = true;
};

// The crowd of a level at a difficulty, released at the foot of the tower with the shipped pattern
// table and left alone for 120 s of game time at 30 frames per second.
class BotCrowdTest : public BotsTest {
protected:
    void SetUp() override {
        BotsTest::SetUp();
        // The shipped level, not the test grids of the other bot tests.
        const DataConfigLoadResult loaded =
            LoadDataConfigFile(std::string(RUNGWAY_ASSETS_DIR) + "/Data.json");
        ASSERT_TRUE(loaded.Ok);
        *config = *loaded.Asset;
        // The target frame rate is global, so the old value is kept here and put back by TearDown.
        _frameRate = Time::TargetFrameRate();
        Time::SetTargetFrameRate(30);
        spawner = &BuildBotSpawner(scene.CreateObject("Scene").GetTransform(), *generator);
        loop.Step();
    }
    void TearDown() override {
        Time::SetTargetFrameRate(_frameRate);
        BotsTest::TearDown();
    }

    // Plays one race from start to end and returns its record. The level is destroyed at the end,
    // so a test can call this again for another race.
    CrowdRun Run(int difficulty, std::uint64_t seed) {
        CrowdRun run;
        // Two random sources are in use, and both are seeded before the level is built so that its
        // layout repeats as well.
        Random::InitState(seed);
        CommonUtils::SeedSelection(seed + 1);
        // The order matters: the level goes into the player's record, the recalculation follows,
        // and the grid size is read from the record after that.
        DataManager::PlayerData()->DifficultyLevel = difficulty;
        DifficultyManager::RecalculateGameDifficulty();
        const PlayerSaveDataObject& record = *DataManager::PlayerData();
        run.Columns = record.LadderCount;
        run.Rows = record.LadderHeightSegments;
        // These messages are sent by hand in loading order. They must come before the loop below,
        // which reads the spawner's bots.
        TARV::Emit(std::make_shared<LoadingStage_Message>(1));
        TARV::Emit(std::make_shared<LoadingStage_Message>(2));
        TARV::Emit(std::make_shared<LoadingComplete_Message>());
        std::vector<LadderMove*> bots;
        std::vector<int> firstGap;
        for (const auto& ref : spawner->bots) {
            LadderMove& bot = *ref.Get();
            const Vector2Int cell = bot.Position();
            bot.GetTransform().SetPosition(generator->GetCellWorldPosition(cell));
            const Ladder& column = *generator->LadderParentList[static_cast<std::size_t>(cell.x)].Get();
            // The bot faces against the column's forward direction.
            bot.GetTransform().SetForward(-column.GetTransform().Forward());
            bot.IsCanMove = true;
            bots.push_back(&bot);
            run.Names.push_back(bot.GetObject().Name);
            std::string patterns;
            for (const BotPatternType type : ControllerOf(bot).BotPatternsTypes) {
                patterns += (patterns.empty() ? "" : ",") + std::to_string(static_cast<int>(type));
            }
            run.Patterns.push_back(patterns);
            // A column without a gap keeps the row count here. With 30 rows the highest row is 29,
            // which is never above 30, so such a bot does not count as having passed a gap.
            int gap = run.Rows;
            for (int y = 0; y < run.Rows; ++y) {
                if (!IsLadder(cell.x, y)) {
                    gap = y;
                    break;
                }
            }
            firstGap.push_back(gap);
        }
        const std::size_t n = bots.size();
        run.ReachedTop.assign(n, false);
        run.PassedFirstGap.assign(n, false);
        run.KnockedOff.assign(n, false);
        run.HighestRow.assign(n, 0);
        run.LongestIdle.assign(n, 0.0f);
        std::vector<float> idle(n, 0.0f);
        std::vector<Vector3> last(n);
        for (std::size_t i = 0; i < n; ++i) {
            last[i] = bots[i]->GetTransform().Position();
        }
        // At 30 frames per second, 120 s make 3600 frames.
        const int frames = 120 * 30;
        for (int frame = 0; frame < frames; ++frame) {
            loop.Step();
            std::vector<BotFrame> shot;
            for (std::size_t i = 0; i < n; ++i) {
                // The reference is read afresh each frame, since a bot may be destroyed during the
                // race. The plain pointers collected above are not followed once the stepping has
                // begun.
                const Ref<LadderMove>& ref = spawner->bots[i];
                if (!ref || !ref->IsAlive()) {
                    run.KnockedOff[i] = true;
                }
                if (!ref) {
                    // The cell (-1, -1) marks a bot that is gone. It still takes its slot, so that
                    // index i means the same bot in each frame.
                    shot.push_back({{-1, -1}, {}});
                    continue;
                }
                const LadderMove& bot = *ref.Get();
                const Vector2Int cell = bot.Position();
                const Vector3 world = bot.GetTransform().Position();
                shot.push_back({cell, world});
                if (cell.x < 0 || cell.x >= run.Columns || cell.y < 0 || cell.y >= run.Rows) {
                    run.AlwaysInGrid = false;
                }
                run.ReachedTop[i] = run.ReachedTop[i] || cell.y == run.Rows - 1;
                run.HighestRow[i] = std::max(run.HighestRow[i], cell.y);
                // The bot has to be above the gap's row: with a gap at row 5, standing at 5 does
                // not count and 6 does.
                run.PassedFirstGap[i] = run.PassedFirstGap[i] || cell.y > firstGap[i];
                if (!run.ReachedTop[i] && bot.IsAlive()) {
                    // The limit applies to the squared distance, so a bot is still if it moved
                    // less than 0.00001 units in the frame. Each still frame adds a thirtieth of a
                    // second, 60 of them making 2 s, and a movement sets the count back to 0.
                    const bool still = (world - last[i]).SqrMagnitude() < 1e-10f;
                    idle[i] = still ? idle[i] + 1.0f / 30.0f : 0.0f;
                    run.LongestIdle[i] = std::max(run.LongestIdle[i], idle[i]);
                }
                last[i] = world;
            }
            run.Frames.push_back(std::move(shot));
        }
        DestroyLevel();
        return run;
    }

    static void Report(int difficulty, const CrowdRun& run) {
        const auto count = [](const std::vector<bool>& flags) {
            return std::count(flags.begin(), flags.end(), true);
        };
        std::printf(
            "difficulty %d: %d x %d, %zu bots, %ld reached the top, %ld passed their first gap, %ld knocked "
            "off\n",
            difficulty, run.Columns, run.Rows, run.Names.size(), count(run.ReachedTop),
            count(run.PassedFirstGap), count(run.KnockedOff));
        for (std::size_t i = 0; i < run.Names.size(); ++i) {
            // Walks back from the last frame to the latest one in which the bot still existed,
            // stopping at frame 0 at the lowest.
            std::size_t lastSeen = run.Frames.size() - 1;
            while (lastSeen > 0 && run.Frames[lastSeen][i].Cell.x < 0) {
                --lastSeen;
            }
            const BotFrame& end = run.Frames[lastSeen][i];
            // Reaching the top takes precedence, so a bot knocked off after that is still reported
            // as having reached it.
            const char* state = run.ReachedTop[i]   ? "reached the top"
                                : run.KnockedOff[i] ? "knocked off"
                                                    : "climbing";
            std::printf(
                "  %-10s patterns %-9s longest idle %6.2f s, %-15s highest row %3d, last on (%d, %d)\n",
                run.Names[i].c_str(), run.Patterns[i].c_str(), run.LongestIdle[i], state, run.HighestRow[i],
                end.Cell.x, end.Cell.y);
        }
    }

    BotSpawner* spawner = nullptr;

private:
    int _frameRate = -1;
};

TEST_F(BotCrowdTest, CrowdClimbsAtDifficultyZeroAndTen) {
    for (const int difficulty : {0, 10}) {
        SCOPED_TRACE("difficulty " + std::to_string(difficulty));
        const std::uint64_t seed = 7000 + static_cast<std::uint64_t>(difficulty);
        const CrowdRun first = Run(difficulty, seed);
        Report(difficulty, first);
        const std::size_t n = first.Names.size();
        ASSERT_GT(n, 0u);
        EXPECT_TRUE(first.AlwaysInGrid);
        EXPECT_GE(std::count(first.ReachedTop.begin(), first.ReachedTop.end(), true), 1);
        // Doubling the count asks for more than half without rounding: of 5 bots, 3 give 6 and
        // pass, while 2 give 4 and fail.
        EXPECT_GT(2 * std::count(first.PassedFirstGap.begin(), first.PassedFirstGap.end(), true),
                  static_cast<long>(n));

        // One seed, one race: the same positions frame by frame.
        const CrowdRun second = Run(difficulty, seed);
        // The loop below indexes both recordings by frame, so their lengths must agree first.
        ASSERT_EQ(second.Frames.size(), first.Frames.size());
        EXPECT_EQ(second.Names, first.Names);
        for (std::size_t frame = 0; frame < first.Frames.size(); ++frame) {
            // Stops at the first frame that differs, which is where the two races parted.
            ASSERT_TRUE(second.Frames[frame] == first.Frames[frame]) << "frame " << frame;
        }
    }
}

}  // namespace
