/*
 * Times the building of a whole level from two bus messages, at difficulties 0, 10 and the
 * configured cap. The content and player record are loaded once per process, and both main and the
 * benchmark depend on that setup. Each run resets the bus, the random seed and the difficulty
 * before it creates the level objects in a headless scene, then alternates timed builds with
 * untimed teardowns.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bus/LogSystem.h"
#include "bus/TARV.h"
#include "content/GameContent.h"
#include "content/LevelTemplates.h"
#include "game/DataManager.h"
#include "game/DifficultyManager.h"
#include "level/LevelGenerator.h"
#include "messages/FlowMessages.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Random.h"
#include "platform/scene/Scene.h"
#include "platform/storage/DataFolder.h"

using namespace Assets::Scripts::Interfaces;

namespace {

using Assets::Scripts::Manager::DifficultyManager;

// The game's content and a fresh player record in a scratch data folder, once per process.
bool PrepareGame() {
    // The static runs the lambda on the first call only and keeps its result, so a failed setup is
    // not retried and every later call returns false.
    static const bool ready = [] {
        std::string folder =
            std::filesystem::path(std::filesystem::temp_directory_path()) / "rungway-bench-XXXXXX";
        // mkdtemp overwrites the XXXXXX in place, so afterwards the string holds the real folder
        // name.
        if (!::mkdtemp(folder.data()) || !DataFolder::Set(folder, nullptr)) {
            return false;
        }
        LogSystem::LogImportanceParam = LogSystem::LogImportance::none;
        if (!RegisterGameContent(RUNGWAY_ASSETS_DIR)) {
            return false;
        }
        DataManager::Init();
        return DataManager::PlayerData() != nullptr;
    }();
    return ready;
}

// Loading stage 1 and loading complete: the grid, its columns and segments, the tower sizing and
// the pickups. The previous level is torn down outside the timing.
void BM_BuildLevel(benchmark::State& state) {
    if (!PrepareGame()) {
        state.SkipWithError("the game content could not be loaded");
        return;
    }
    TARV::Reset();
    Random::InitState(7);
    DataManager::PlayerData()->DifficultyLevel = static_cast<int>(state.range(0));
    DifficultyManager::RecalculateGameDifficulty();

    Scene scene;
    HeadlessLoop loop(scene);
    LevelGenerator& generator = BuildLevelObjects(scene.CreateObject("Level").GetTransform());
    loop.Step();
    const auto stage = std::make_shared<LoadingStage_Message>(1);
    const auto complete = std::make_shared<LoadingComplete_Message>();
    for (auto _ : state) {
        TARV::Emit(stage);
        TARV::Emit(complete);
        benchmark::DoNotOptimize(generator.Height());
        state.PauseTiming();
        TARV::Emit(TARV::Events::GlobalDestroy);
        loop.Step();
        state.ResumeTiming();
    }
    // Each pass of the loop ends in a teardown, so one more level is built, outside the timing,
    // for the counters to read.
    TARV::Emit(stage);
    TARV::Emit(complete);
    state.counters["columns"] = generator.Width();
    state.counters["cells"] = generator.Height();
    state.counters["ladders"] = generator.LadderCellCount();
    state.counters["pickups"] = generator.PickupCount();
    TARV::Reset();
}
}  // namespace

// The largest level comes from the shipped configuration, so the benchmark follows the designers' cap.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // The cap is known only once the configuration is loaded, hence registration here at run time.
    // If loading failed, 20 merely fills the argument: the benchmark then skips itself with an
    // error.
    const int cap = PrepareGame() ? DataManager::BaseDataSO()->MaxDifficultyLevel : 20;
    benchmark::RegisterBenchmark("BM_BuildLevel", BM_BuildLevel)
        ->Arg(0)
        ->Arg(10)
        ->Arg(cap)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
