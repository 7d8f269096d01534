// Scene teardown: destroying every object of a scene, with the objects as roots and all under
// one parent, bare and with a collider each (colliders leave the ray cast lists as they go).
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qv;

template <bool UnderOneParent, bool WithCollider> void BM_DestroyAll(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    VirtualClock clock;
    Engine engine(&clock);
    for (auto _ : state) {
        state.PauseTiming();
        Scene& scene = engine.activeScene();
        Transform* parent = UnderOneParent ? &scene.CreateObject("Level")->transform() : nullptr;
        for (int i = 0; i < count; ++i) {
            SceneObject* o = scene.CreateObject("Tile", parent);
            o->transform().SetPosition(Vec3(i % 100, 0, i / 100));
            if (WithCollider) {
                o->AddComponent<BoxCollider>();
            }
        }
        state.ResumeTiming();
        scene.DestroyAll();
    }
    state.counters["objects"] = count;
}
BENCHMARK_TEMPLATE(BM_DestroyAll, false, false)
    ->Name("BM_DestroyAll/Roots")
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_DestroyAll, true, false)
    ->Name("BM_DestroyAll/OneParent")
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_DestroyAll, false, true)
    ->Name("BM_DestroyAll/RootsWithColliders")
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
