#include <benchmark/benchmark.h>

#include "content/ScreenTemplates.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UIAtlas.h"
#include "platform/ui/UIMesh.h"
#include "platform/ui/UIRenderer.h"

namespace {

// The UI of a busy frame: the HUD with its counters, placing lines, stick and direction buttons,
// under the end screen with its rating table. Counters: the draw calls the mesh needs.
void BM_BuildUIMeshHudAndEndScreen(benchmark::State& state) {
    Camera::SetScreenSize(1080, 1920);
    UIAtlas::Get();
    RegisterScreenTemplates();
    Scene scene;
    scene.Instantiate("GameHud");
    scene.Instantiate("EndScreen");
    UIMesh mesh;
    for (auto _ : state) {
        BuildUIMesh(mesh);
        benchmark::DoNotOptimize(mesh.Vertices.data());
    }
    state.counters["batches"] = static_cast<double>(mesh.Batches.size());
    state.counters["quads"] = static_cast<double>(mesh.Indices.size() / 6);
}
BENCHMARK(BM_BuildUIMeshHudAndEndScreen);

}  // namespace

BENCHMARK_MAIN();
