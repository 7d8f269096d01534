// One frame of a large level on the main thread: every update (platforms, push blocks, player,
// markers, UI), pointer events with the mouse moving across the level, and the render submit
// (batches built for the main camera), with no window. The level has 400 floor tiles, eight push
// blocks and four platforms of three tiles that keep moving, and the shared level templates.
#include "app/Modules.h"
#include "mechanics/Movement.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderQueue.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneLoader.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace qv {
namespace {

nlohmann::json TileAt(int x, int y, int z, const char* name = "Tile") {
    return {{"template", "Tile"},
            {"name", std::string(name) + " (" + std::to_string(x) + ", " + std::to_string(y) +
                         ", " + std::to_string(z) + ")"},
            {"position", {x, y, z}}};
}

// The first tutorial level's shared objects (systems, camera rig, player, markers, UI, overlay)
// around a 20 x 20 floor with push blocks, plates and platforms.
std::string LevelText() {
    const auto first = Assets::ReadText("Scenes/Level Drafts/0_Tutorial/Tut_2.scene");
    if (!first) {
        return {};
    }
    nlohmann::json scene = nlohmann::json::parse(*first);
    nlohmann::json objects = nlohmann::json::array();
    for (const auto& o : scene["objects"]) {
        // The level itself goes, and so does anything pointing into it (its hint script).
        if (o.value("name", "") != "Level" && o.dump().find("\"Level/") == std::string::npos) {
            objects.push_back(o);
        }
    }
    nlohmann::json level = {{"name", "Level"}, {"children", nlohmann::json::array()}};
    auto& children = level["children"];
    for (int x = 0; x < 20; ++x) {
        for (int z = 0; z < 20; ++z) {
            children.push_back(TileAt(x, 0, z));
        }
    }
    for (int i = 0; i < 8; ++i) {
        children.push_back({{"template", "Pushblock"},
                            {"name", "Pushblock " + std::to_string(i)},
                            {"position", {2 + 2 * i, 1, 10}}});
    }
    for (int p = 0; p < 4; ++p) {
        const int z = 3 + 4 * p;
        nlohmann::json platform = {{"name", "Platform " + std::to_string(p)},
                                   {"position", {4, 3, z}},
                                   {"components",
                                    {{{"type", "Movement"},
                                      {"easeDuration", 1.5},
                                      {"stops",
                                       {{{"position", {4, 3, z}}, {"rotation", {0, 0, 0}}},
                                        {{"position", {12, 3, z}}, {"rotation", {0, 0, 0}}}}}}}},
                                   {"children", nlohmann::json::array()}};
        for (int k = 0; k < 3; ++k) {
            platform["children"].push_back(TileAt(k, 0, 0, "Platform Tile"));
        }
        children.push_back(platform);
        children.push_back(
            {{"template", "TriggerPlate"},
             {"name", "Plate " + std::to_string(p)},
             {"position", {18, 1, z}},
             {"set",
              {{".",
                {{"TriggerPlate",
                  {{"movementsToTrigger",
                    {{{"i", 1}, {"m", "Level/Platform " + std::to_string(p)}}}}}}}}}}});
    }
    objects.push_back(level);
    return nlohmann::json{{"objects", objects}}.dump();
}

void BM_LevelFrame(benchmark::State& state) {
    Log::SetEcho(false);
    LogCapture log;
    VirtualClock clock;
    Engine engine(&clock);
    RegisterModules();
    InstallSystems(engine);
    auto scene = SceneLoader::FromText(engine, LevelText(), "FrameBench.scene", "FrameBench");
    if (!scene) {
        const auto errors = log.Texts(LogLevel::Error);
        const std::string why = errors.empty() ? std::string() : ": " + errors.front();
        state.SkipWithError(("the level did not load" + why).c_str());
        return;
    }
    engine.SetActiveScene(std::move(scene));
    Camera* camera = Camera::main();
    RenderQueue queue;
    const float step = 1.0f / 60.0f;
    auto frame = [&](int i) {
        // The platforms set off again every second and a half, so they are always moving.
        if (i % 90 == 0) {
            for (Movement* m : Movement::all) {
                m->Trigger(m->GetState() == 0 ? 1 : -1, true);
            }
        }
        Input::InjectMouseMove(Vec2(300 + (i * 7) % 700, 200 + (i * 3) % 300));
        clock.Advance(step);
        engine.Frame(step);
        if (camera) {
            queue.Build(*camera);
        }
    };
    for (int i = 0; i < 60; ++i) {
        frame(i);
    }
    int i = 60;
    for (auto _ : state) {
        frame(i++);
        benchmark::DoNotOptimize(queue.batches().data());
    }
    state.counters["objects"] = static_cast<double>(engine.activeScene().objectCount());
    state.counters["batches"] = static_cast<double>(queue.batches().size());
    state.counters["platforms"] = static_cast<double>(Movement::all.size());
    state.counters["errors"] = static_cast<double>(log.Texts(LogLevel::Error).size());
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace qv

BENCHMARK_MAIN();
