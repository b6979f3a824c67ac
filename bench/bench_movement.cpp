#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bus/LogSystem.h"
#include "bus/TARV.h"
#include "characters/LadderMove.h"
#include "content/GameContent.h"
#include "content/LevelTemplates.h"
#include "game/DataManager.h"
#include "game/DifficultyManager.h"
#include "level/Ladder.h"
#include "level/LevelGenerator.h"
#include "messages/FlowMessages.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/scene/Scene.h"
#include "platform/storage/DataFolder.h"

using namespace Assets::Scripts::Interfaces;

namespace {

using Assets::Scripts::Manager::DifficultyManager;

constexpr int kCharacters = 40;

// The game's content with every cell a ladder (so nobody stops at a gap), in a scratch data
// folder, once per process.
bool PrepareClimbingContent() {
    static const bool ready = [] {
        std::string folder =
            std::filesystem::path(std::filesystem::temp_directory_path()) / "rungway-bench-move-XXXXXX";
        if (!::mkdtemp(folder.data()) || !DataFolder::Set(folder, nullptr)) {
            return false;
        }
        LogSystem::LogImportanceParam = LogSystem::LogImportance::none;
        if (!RegisterGameContent(RUNGWAY_ASSETS_DIR)) {
            return false;
        }
        auto config = std::make_shared<DataConfigAsset>(*DataManager::BaseDataSO());
        config->LadderRange = {100000, 100001};
        ResourceCatalogue::RegisterAsset<DataConfigAsset>("Data", config);
        DataManager::Reset();
        DataManager::Init();
        return DataManager::PlayerData() != nullptr;
    }();
    return ready;
}

// A level of the given difficulty with one player and 39 bots on separate columns, all free to
// climb, at 30 frames per second. Without pickups the loading-complete step is left out, so the
// tower holds only the columns and the climbers.
struct ClimbingRace {
    ClimbingRace(int difficulty, bool withPickups) {
        TARV::Reset();
        Random::InitState(11);
        Time::Reset();
        Time::SetTargetFrameRate(30);
        DataManager::PlayerData()->DifficultyLevel = difficulty;
        DifficultyManager::RecalculateGameDifficulty();
        generator = &BuildLevelObjects(scene.CreateObject("Level").GetTransform());
        spines = &scene.CreateObject("CarriedLadders");
        loop.Step();
        TARV::Emit(std::make_shared<LoadingStage_Message>(1));
        const int step = generator->Width() / kCharacters;
        for (int i = 0; i < kCharacters; ++i) {
            SceneObject* object = scene.Instantiate(i == 0 ? "Player" : "Bot");
            object->Name = "Climber " + std::to_string(i);
            LadderMove* move = object->GetComponent<LadderMove>();
            climbers.push_back(move);
            Restart(*move, i * step, i % 7);
        }
        if (withPickups) {
            TARV::Emit(std::make_shared<LoadingComplete_Message>());
        }
        for (LadderMove* move : climbers) {
            move->IsCanMove = true;
        }
        loop.Run(2);
    }
    ~ClimbingRace() { TARV::Reset(); }

    void Restart(LadderMove& move, int x, int y) {
        move.Setup({x, y}, generator, spines);
        move.GetTransform().SetPosition(generator->GetCellWorldPosition({x, y}));
        const Ladder& column = *generator->LadderParentList[static_cast<std::size_t>(x)].Get();
        move.GetTransform().SetForward(-column.GetTransform().Forward());
    }

    // Climbers near the top go back to the foot, so that nobody reaches the cap.
    void KeepClimbing() {
        for (LadderMove* move : climbers) {
            if (move->Position().y >= generator->Height() - 3) {
                Restart(*move, move->Position().x, 0);
            }
        }
    }

    Scene scene;
    HeadlessLoop loop{scene};
    LevelGenerator* generator = nullptr;
    SceneObject* spines = nullptr;
    std::vector<LadderMove*> climbers;
};

// The movement requests of one frame: 40 climbers asking to go up.
void BM_MovementRequests(benchmark::State& state) {
    if (!PrepareClimbingContent()) {
        state.SkipWithError("the game content could not be loaded");
        return;
    }
    ClimbingRace race(static_cast<int>(state.range(0)), true);
    const Vector2 up(0.0f, 1.0f);
    int frames = 0;
    for (auto _ : state) {
        for (LadderMove* move : race.climbers) {
            benchmark::DoNotOptimize(move->SetMove(up));
        }
        race.KeepClimbing();
        // The scene's frame is measured below; here it only lets the frame work catch up.
        if (++frames % 64 == 0) {
            state.PauseTiming();
            race.loop.Step();
            state.ResumeTiming();
        }
    }
    state.counters["climbers"] = kCharacters;
}
BENCHMARK(BM_MovementRequests)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

// A whole game frame of the same race: the requests, then the scene's frame (the movement
// components' frame work, animation, carried stacks, physics contacts). Second argument 1: with the
// tower's pickups, whose colliders the physics step reads every fixed step; 0: the climbers only.
void BM_ClimbingFrame(benchmark::State& state) {
    if (!PrepareClimbingContent()) {
        state.SkipWithError("the game content could not be loaded");
        return;
    }
    ClimbingRace race(static_cast<int>(state.range(0)), state.range(1) != 0);
    const Vector2 up(0.0f, 1.0f);
    for (auto _ : state) {
        for (LadderMove* move : race.climbers) {
            move->SetMove(up);
        }
        race.loop.Step();
        race.KeepClimbing();
    }
    state.counters["climbers"] = kCharacters;
    state.counters["objects"] = race.scene.ObjectCount();
}
BENCHMARK(BM_ClimbingFrame)
    ->Args({0, 0})
    ->Args({10, 0})
    ->Args({0, 1})
    ->Args({10, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
