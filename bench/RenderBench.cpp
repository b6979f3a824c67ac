#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Random.h"
#include "platform/render/RenderQueue.h"
#include "platform/scene/Scene.h"
#include "platform/storage/DataFolder.h"
#include "tests/support/WindowedGame.h"
#include "utils/CommonUtils.h"

namespace {

// CPU seconds used so far by every thread of the process: the renderer's own threads (llvmpipe
// rasterises on a pool) included, which on a shared machine varies far less than wall time.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The booted game, built on first use and kept for the whole run; closed by main before the
// process-wide registries that its scene reports to are torn down at exit.
std::unique_ptr<WindowedGame>& Game() {
    static std::unique_ptr<WindowedGame> game;
    return game;
}

// One booted game per difficulty.
WindowedGame* GameAt(int difficulty) {
    std::unique_ptr<WindowedGame>& game = Game();
    static int current = -1;
    static bool failed = false;
    if (failed) {
        return nullptr;
    }
    if (!game) {
        std::string folder = (std::filesystem::temp_directory_path() / "rungway-bench-XXXXXX").string();
        if (!::mkdtemp(folder.data()) || !DataFolder::Set(folder)) {
            failed = true;
            return nullptr;
        }
        // The same tower every run, as `--seed 7` builds it, so the frame's counts can be compared.
        Random::InitState(7);
        CommonUtils::SeedSelection(7 ^ 0x5DEECE66Dull);
        game = std::make_unique<WindowedGame>();
        std::string why;
        if (!game->Start(why) || !game->Boot(RUNGWAY_ASSETS_DIR) || !game->RunUntilReady()) {
            std::fprintf(stderr, "bench_render: no game in a window here: %s\n", why.c_str());
            failed = true;
            return nullptr;
        }
        current = 0;
        game->StageCharacters(6);
    }
    if (difficulty != current) {
        if (!game->ToDifficulty(difficulty)) {
            failed = true;
            return nullptr;
        }
        current = difficulty;
        game->StageCharacters(6);
    }
    game->Frames(5);
    // Timing starts with the GPU idle: work queued by the loading frames is not any frame's.
    glFinish();
    return game.get();
}

// CPU time to record one frame: build the draw list and issue every GL call. The GPU's work
// (llvmpipe on this machine) is finished outside the timed part.
void BM_RecordFrame(benchmark::State& state) {
    WindowedGame* game = GameAt(static_cast<int>(state.range(0)));
    if (!game) {
        state.SkipWithError("no OpenGL ES 3 window");
        return;
    }
    Renderer& renderer = *game->Backend().GetRenderer();
    for (auto _ : state) {
        renderer.RenderFrame(game->GetScene());
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    const RenderStats stats = renderer.LastStats();
    state.counters["draw_calls"] = stats.DrawCalls;
    state.counters["triangles"] = stats.Triangles;
    state.counters["instances"] = stats.Instances;
}
BENCHMARK(BM_RecordFrame)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU side alone: gathering, culling and batching the scene.
void BM_BuildQueue(benchmark::State& state) {
    WindowedGame* game = GameAt(static_cast<int>(state.range(0)));
    if (!game) {
        state.SkipWithError("no OpenGL ES 3 window");
        return;
    }
    RenderQueue queue;
    for (auto _ : state) {
        queue.Build(game->GetScene());
        benchmark::DoNotOptimize(queue.Instances.data());
    }
    state.counters["batches"] = static_cast<double>(queue.Batches.size());
    state.counters["instances"] = static_cast<double>(queue.Instances.size());
    state.counters["culled"] = queue.Culled;
}
BENCHMARK(BM_BuildQueue)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

// A whole frame as the window runs it: game step, recording and the GPU's work.
void BM_WholeFrame(benchmark::State& state) {
    WindowedGame* game = GameAt(static_cast<int>(state.range(0)));
    if (!game) {
        state.SkipWithError("no OpenGL ES 3 window");
        return;
    }
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        game->Frames(1);
        glFinish();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["all_threads_cpu_ms"] =
        (ProcessCpuSeconds() - cpuBefore) * 1000.0 /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const RenderStats stats = game->Backend().GetRenderer()->LastStats();
    state.counters["triangles"] = stats.Triangles;
}
BENCHMARK(BM_WholeFrame)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    Game().reset();
    benchmark::Shutdown();
    return 0;
}
