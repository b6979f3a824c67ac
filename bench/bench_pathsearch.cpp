// Route search cost, the reference search beside the game's searcher, on the shipped grids.
// Names read side by side: BM_<what>/<Oracle|Game>/<difficulty>.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bots/BotPathSearcher.h"
#include "bus/TARV.h"
#include "characters/LadderMove.h"
#include "content/DataConfigLoader.h"
#include "content/LevelTemplates.h"
#include "game/DataManager.h"
#include "game/DifficultyManager.h"
#include "level/LevelGenerator.h"
#include "messages/FlowMessages.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/DataFolder.h"
#include "tests/bots/OraclePathSearch.h"

using namespace Assets::Scripts::Interfaces;

namespace {

using Cell = LevelGenerator::LadderArrayElement::LadderCellEnum;
using Route = std::vector<Vector2Int>;
using Oracle = OraclePathSearch<LevelGenerator>;

// One built level: its grid, a character per bot start with a searcher and a reference search.
struct Level {
    int Difficulty = 0;
    int Columns = 0;
    int Rows = 0;
    int Bots = 0;
    std::unique_ptr<Scene> LevelScene;
    std::unique_ptr<HeadlessLoop> Loop;
    LevelGenerator* Generator = nullptr;
    std::vector<LadderMove*> Moves;
    std::vector<BotPathSearcher*> Searchers;
    std::vector<std::unique_ptr<Oracle>> Oracles;
    // A far pair from the first bot's column, each from both of two bottom-row starts: the
    // farthest reachable top-row cell, and an unreachable top-row cell or, when the whole top row
    // can be reached (the shipped grids), the highest gap (unreachable: a full flood either way).
    Vector2Int StartA, StartB;
    Vector2Int Reachable{-1, -1};
    Vector2Int Unreachable{-1, -1};
    // Three top-row targets per bot for the worst frame.
    std::vector<std::vector<Vector2Int>> FrameTargets;
};

void SetUpProcess() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    // Level sizes are logged at info when built; keep the benchmark table readable.
    Log::SetSink([](LogLevel level, std::string_view text) {
        if (level != LogLevel::Info) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
        }
    });
    std::string folder = (std::filesystem::temp_directory_path() / "rungway-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data()) || !DataFolder::Set(folder)) {
        std::fprintf(stderr, "bench_pathsearch: no temporary data folder\n");
        std::exit(1);
    }
    const DataConfigLoadResult loaded = LoadDataConfigFile(std::string(RUNGWAY_ASSETS_DIR) + "/Data.json");
    if (!loaded.Ok) {
        std::fprintf(stderr, "bench_pathsearch: %s\n", loaded.Error.c_str());
        std::exit(1);
    }
    ResourceCatalogue::RegisterAsset<DataConfigAsset>("Data",
                                                      std::make_shared<DataConfigAsset>(*loaded.Asset));
    ResourceCatalogue::RegisterText("data", R"({"ResourceAvailableAtNewGame": [], "MaxTutorialLevel": 3})");
    DataManager::Init();
    RegisterLevelTemplates();
    Random::InitState(20261224);
}

Level& LevelFor(int difficulty) {
    static std::vector<std::unique_ptr<Level>> levels;
    for (auto& level : levels) {
        if (level->Difficulty == difficulty) {
            return *level;
        }
    }
    SetUpProcess();
    // Only one level listens on the bus at a time: the previous one goes first.
    TARV::Emit(std::make_shared<GlobalDestroy_Message>());
    for (auto& old : levels) {
        old->Loop->Step();
    }
    auto level = std::make_unique<Level>();
    level->Difficulty = difficulty;
    DataManager::PlayerData()->DifficultyLevel = difficulty;
    Assets::Scripts::Manager::DifficultyManager::RecalculateGameDifficulty();
    const PlayerSaveDataObject& record = *DataManager::PlayerData();
    level->Columns = record.LadderCount;
    level->Rows = record.LadderHeightSegments;
    level->Bots = record.BotsCount;
    level->LevelScene = std::make_unique<Scene>();
    level->Loop = std::make_unique<HeadlessLoop>(*level->LevelScene);
    level->Generator = &BuildLevelObjects(level->LevelScene->CreateObject("Level").GetTransform());
    TARV::Emit(std::make_shared<LoadingStage_Message>(1));
    LevelGenerator& generator = *level->Generator;

    const int spacing = level->Columns / (level->Bots + 1);
    for (int i = 0; i < level->Bots; ++i) {
        SceneObject& bot = level->LevelScene->CreateObject("Bot");
        LadderMove& move = bot.AddComponent<LadderMove>();
        move.Setup({spacing * (i + 1), 0}, &generator, nullptr);
        level->Moves.push_back(&move);
        level->Searchers.push_back(&bot.AddComponent<BotPathSearcher>());
        level->Oracles.push_back(std::make_unique<Oracle>(generator, level->Columns, level->Rows));
    }

    // The far pair, chosen with the reference search.
    Oracle& oracle = *level->Oracles.front();
    level->StartA = {spacing, 0};
    level->StartB = {spacing, 1};
    std::size_t longest = 0;
    for (int x = 0; x < level->Columns; ++x) {
        const Vector2Int top{x, level->Rows - 1};
        const Route fromA = oracle.GetPath(level->StartA, top);
        const Route fromB = oracle.GetPath(level->StartB, top);
        if (fromA.empty() && fromB.empty()) {
            level->Unreachable = top;
        } else if (!fromA.empty() && !fromB.empty() && fromA.size() > longest) {
            longest = fromA.size();
            level->Reachable = top;
        }
    }
    for (int y = level->Rows - 1; y >= 0 && level->Unreachable.x < 0; --y) {
        for (int x = 0; x < level->Columns; ++x) {
            if (generator.GetElement({x, y}).Cell == Cell::Empty) {
                level->Unreachable = {x, y};
                break;
            }
        }
    }
    for (int i = 0; i < level->Bots; ++i) {
        const int x = spacing * (i + 1);
        level->FrameTargets.push_back({{x, level->Rows - 1},
                                       {(x + level->Columns / 3) % level->Columns, level->Rows - 1},
                                       {(x + 2 * level->Columns / 3) % level->Columns, level->Rows - 1}});
    }
    std::printf(
        "difficulty %d: %d x %d cells, %d bots, far route %zu cells to (%d, %d), unreachable (%d, %d)\n",
        difficulty, level->Columns, level->Rows, level->Bots, longest, level->Reachable.x, level->Reachable.y,
        level->Unreachable.x, level->Unreachable.y);
    levels.push_back(std::move(level));
    return *levels.back();
}

// Each iteration alternates the start between two cells, so the game's searcher floods afresh as
// after a step of the bot, never answering from the previous iteration's flood.
void FarSearch(benchmark::State& state, bool game, int difficulty, bool reachable) {
    Level& level = LevelFor(difficulty);
    const Vector2Int target = reachable ? level.Reachable : level.Unreachable;
    if (target.x < 0) {
        state.SkipWithError(reachable ? "no reachable top-row target" : "no unreachable top-row target");
        return;
    }
    LadderMove& move = *level.Moves.front();
    bool flip = false;
    std::size_t cells = 0;
    for (auto _ : state) {
        const Vector2Int start = flip ? level.StartB : level.StartA;
        flip = !flip;
        move.Setup(start, level.Generator, nullptr);
        const Route route = game ? level.Searchers.front()->GetPath(target, false)
                                 : level.Oracles.front()->GetPath(start, target);
        cells += route.size();
        benchmark::DoNotOptimize(route.data());
    }
    state.counters["route_cells"] =
        benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kAvgIterations);
}

// Every bot makes three far searches from its own cell; each frame every bot stands one row away
// from where it stood the frame before, so no flood carries over.
void WorstBotFrame(benchmark::State& state, bool game, int difficulty) {
    Level& level = LevelFor(difficulty);
    const int spacing = level.Columns / (level.Bots + 1);
    int row = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        row ^= 1;
        for (int i = 0; i < level.Bots; ++i) {
            const Vector2Int start{spacing * (i + 1), row};
            level.Moves[static_cast<std::size_t>(i)]->Setup(start, level.Generator, nullptr);
            for (const Vector2Int& target : level.FrameTargets[static_cast<std::size_t>(i)]) {
                const Route route = game
                                        ? level.Searchers[static_cast<std::size_t>(i)]->GetPath(target, false)
                                        : level.Oracles[static_cast<std::size_t>(i)]->GetPath(start, target);
                found += route.empty() ? 0 : 1;
                benchmark::DoNotOptimize(route.data());
            }
        }
    }
    state.counters["searches"] = static_cast<double>(level.Bots * 3);
    state.counters["reached"] =
        benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

// The largest level is the shipped configuration's difficulty cap.
void Register(int maxDifficulty) {
    for (const int difficulty : {0, 10, maxDifficulty}) {
        for (const bool game : {false, true}) {
            const std::string who = game ? "Game" : "Oracle";
            const std::string suffix = "/" + who + "/" + std::to_string(difficulty);
            benchmark::RegisterBenchmark(("BM_FarSearch" + suffix).c_str(), FarSearch, game, difficulty, true)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("BM_FarSearchUnreachable" + suffix).c_str(), FarSearch, game,
                                         difficulty, false)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("BM_WorstBotFrame" + suffix).c_str(), WorstBotFrame, game,
                                         difficulty)
                ->Unit(benchmark::kMicrosecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    SetUpProcess();
    const DataConfigAsset* config = DataManager::BaseDataSO();
    if (!config) {
        std::fprintf(stderr, "bench_pathsearch: no configuration\n");
        return 1;
    }
    Register(config->MaxDifficultyLevel);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
