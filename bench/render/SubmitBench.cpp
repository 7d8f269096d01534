// CPU cost of a frame of cubes: building the batches (what every backend does), and, when a
// window opens, the whole OpenGL frame including the driver's share.
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/RenderResources.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace qv {
namespace {

// A level of `count` tiles in a few colours on a square grid, seen by the isometric camera.
struct Level {
    explicit Level(int count) : engine(&clock) {
        Scene& s = engine.activeScene();
        SceneObject* camObj = s.CreateObject("Main Camera");
        camObj->tag = "MainCamera";
        camObj->transform().SetEulerAngles(Vec3(35.264f, 45.0f, 0.0f));
        camObj->transform().SetPosition(-camObj->transform().forward() * 100.0f);
        camera = camObj->AddComponent<Camera>();
        camera->orthographicSize = 40.0f;
        const Color colours[] = {
            {0.8f, 0.3f, 0.3f, 1}, {0.3f, 0.8f, 0.4f, 1}, {0.3f, 0.4f, 0.9f, 1}};
        const int side = 71;
        for (int i = 0; i < count; ++i) {
            SceneObject* o = s.CreateObject("Tile");
            o->transform().SetPosition(Vec3(static_cast<float>(i % side - side / 2),
                                            static_cast<float>((i / side) % 3),
                                            static_cast<float>(i / side - side / 2)));
            auto* r = o->AddComponent<MeshRenderer>();
            r->material()->SetColor(colours[i % 3]);
        }
    }
    VirtualClock clock;
    Engine engine;
    Camera* camera = nullptr;
};

void BM_BuildBatches(benchmark::State& state) {
    RenderResources::Reset();
    Level level(static_cast<int>(state.range(0)));
    RenderQueue queue;
    for (auto _ : state) {
        queue.Build(*level.camera);
        benchmark::DoNotOptimize(queue.batches().data());
    }
    state.counters["batches"] = static_cast<double>(queue.batches().size());
}
BENCHMARK(BM_BuildBatches)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Needs a display (Xvfb is enough); reports an error and skips without one.
void BM_GlFrame(benchmark::State& state) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    RenderResources::Reset();
    WindowOptions o;
    o.vsync = false;
    std::string why;
    auto backend = CreateGlRenderBackend(o, &why);
    if (!backend) {
        state.SkipWithError(("no window: " + why).c_str());
        return;
    }
    {
        Level level(static_cast<int>(state.range(0)));
        backend->RenderFrame(); // uploads meshes and compiles shaders once
        for (auto _ : state) {
            backend->RenderFrame();
        }
    }
    RenderResources::Reset();
}
BENCHMARK(BM_GlFrame)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace qv

BENCHMARK_MAIN();
