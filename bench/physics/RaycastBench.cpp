// Ray casts and pointer event frames against a level-sized field of tile colliders.
#include "platform/core/Engine.h"
#include "platform/events/EventSystem.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace qv;

// A square of size × size tiles, two layers deep, as a large level has.
struct Level {
    explicit Level(int size) : engine(&clock) {
        SceneObject* root = engine.activeScene().CreateObject("Level");
        for (int x = 0; x < size; ++x) {
            for (int z = 0; z < size; ++z) {
                for (int y = 0; y < 2; ++y) {
                    SceneObject* t = engine.activeScene().CreateObject("Tile", &root->transform());
                    t->transform().SetPosition(Vec3(x, -y, z));
                    t->AddComponent<BoxCollider>();
                }
            }
        }
        SceneObject* cam = engine.activeScene().CreateObject("Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition(Vec3(size / 2.0f - 10, 10, size / 2.0f - 10));
        cam->transform().SetRotation(LookRotation(Vec3(1, -1, 1)));
        cam->AddComponent<Camera>()->orthographicSize = static_cast<float>(size);
    }
    VirtualClock clock;
    Engine engine;
};

void BM_RaycastNearest(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Level level(size);
    const Vec3 dir = glm::normalize(Vec3(1, -1, 1));
    int i = 0;
    for (auto _ : state) {
        RaycastHit hit;
        const float s = static_cast<float>(i++ % size);
        benchmark::DoNotOptimize(Physics::Raycast(Vec3(s - 5, 5, 0), dir, hit));
    }
    state.counters["colliders"] = static_cast<double>(Collider::enabledColliders().size());
}
BENCHMARK(BM_RaycastNearest)->Arg(8)->Arg(16)->Arg(24);

// One frame of events with the mouse moving across the level (one cast per frame).
void BM_EventFrame(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Level level(size);
    EventSystem& events = EventSystem::Install(level.engine);
    Input::Reset();
    int i = 0;
    for (auto _ : state) {
        Input::InjectMouseMove(Vec2(400 + (i++ % 400), 360));
        events.Process();
    }
    Input::Reset();
}
BENCHMARK(BM_EventFrame)->Arg(16);

} // namespace

BENCHMARK_MAIN();
