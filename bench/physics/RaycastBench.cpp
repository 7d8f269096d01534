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

// The plain scan the tree replaces: every collider, nearest kept. The reference for speed.
bool ScanAll(const Ray& ray, RaycastHit& hit) {
    bool found = false;
    for (const Collider* c : Collider::enabledColliders()) {
        RaycastHit h;
        if (c->Raycast(ray, found ? hit.distance : Physics::kInfinity, h) &&
            (!found || h.distance < hit.distance)) {
            hit = h;
            found = true;
        }
    }
    return found;
}

// A field of size × depth tiles, two layers deep, as a large level has.
struct Level {
    explicit Level(int size, int depth = 0) : engine(&clock) {
        depth = depth > 0 ? depth : size;
        SceneObject* root = engine.activeScene().CreateObject("Level");
        for (int x = 0; x < size; ++x) {
            for (int z = 0; z < depth; ++z) {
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

// 1,000 colliders (25 × 20 × 2), through the tree and by the plain scan, on the same rays.
template <bool Tree> void BM_Raycast1000(benchmark::State& state) {
    Level level(25, 20);
    const Vec3 dir = glm::normalize(Vec3(1, -1, 1));
    int i = 0;
    for (auto _ : state) {
        RaycastHit hit;
        const float s = static_cast<float>(i++ % 25);
        const Ray ray{Vec3(s - 5, 5, static_cast<float>(i % 7)), dir};
        benchmark::DoNotOptimize(Tree ? Physics::Raycast(ray, hit) : ScanAll(ray, hit));
    }
    state.counters["colliders"] = static_cast<double>(Collider::enabledColliders().size());
}
BENCHMARK_TEMPLATE(BM_Raycast1000, true)->Name("BM_Raycast1000/Tree");
BENCHMARK_TEMPLATE(BM_Raycast1000, false)->Name("BM_Raycast1000/Scan");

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
