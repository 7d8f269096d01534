// The cost of each biome's scenery on a small level: one headless frame (drift, parallax,
// billboards, props) and building the main camera's draw batches, with the batches counted.
#include "app/Modules.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderQueue.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneLoader.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <sstream>

namespace {

using namespace qv;

const char* const kBiomes[] = {"Tut",  "Tele",  "Time",   "Both1",
                               "Push", "Both2", "Finale", "Halloween"};
constexpr const char* kLevel = "Scenes/Level Drafts/0_Tutorial/Tut_3.scene";

struct Level {
    VirtualClock clock;
    // The engine takes the clock's address, so the clock is declared first: members are built in
    // this order and destroyed in reverse.
    Engine engine{&clock};

    explicit Level(const std::string& biome) {
        RegisterModules();
        InstallSystems(engine);
        std::ifstream in(Assets::Path(kLevel));
        std::stringstream text;
        text << in.rdbuf();
        std::string scene = text.str();
        // The search text is 12 characters long, opening quote included. After a replacement the
        // search resumes behind the new text, 9 characters plus the biome's name, so 13 for Tele.
        // Without that step the biome Tut, replaced by itself, would be found again forever.
        for (size_t at = 0; (at = scene.find("\"Scenery/Tut", at)) != std::string::npos;) {
            scene.replace(at, 12, "\"Scenery/" + biome);
            at += 9 + biome.size();
        }
        if (auto s = SceneLoader::FromText(engine, scene, kLevel, "Tut_3")) {
            engine.SetActiveScene(std::move(s));
        }
        // Ten frames run before any timing, which keeps the scene's first frames out of the
        // measured loops.
        Step(10);
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            clock.Advance(1.0 / 60.0);
            engine.Frame(1.0f / 60.0f);
        }
    }
};

void BM_SceneryFrame(benchmark::State& state) {
    Level level(kBiomes[state.range(0)]);
    for (auto _ : state) {
        level.Step(1);
    }
    state.SetLabel(kBiomes[state.range(0)]);
}
// The arguments 0 to 7 index the eight entries of kBiomes; both registrations must follow a change
// in its length.
BENCHMARK(BM_SceneryFrame)->DenseRange(0, 7);

void BM_SceneryDrawBatches(benchmark::State& state) {
    Level level(kBiomes[state.range(0)]);
    RenderQueue queue;
    Camera* cam = Camera::main();
    if (!cam) {
        state.SkipWithError("no main camera");
        return;
    }
    for (auto _ : state) {
        queue.Build(*cam);
        benchmark::DoNotOptimize(queue.batches().data());
    }
    // Read once after the loop, so the counters describe the queue as the last Build left it.
    state.counters["batches"] = static_cast<double>(queue.batches().size());
    state.counters["instances"] = static_cast<double>(queue.instances().size());
    state.SetLabel(kBiomes[state.range(0)]);
}
BENCHMARK(BM_SceneryDrawBatches)->DenseRange(0, 7);

} // namespace

BENCHMARK_MAIN();
