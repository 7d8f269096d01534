// Player::FindPathTo against the literal list search, on a typical level and on a stress level
// of more than 20,000 tiles, both in the isometric view. Before measuring, the two searches
// must agree on every path checked; the fast search's benchmark reports its speed-up over the
// literal one as the counter "speedup".
#include "LiteralPathSearch.h"
#include "PathLevels.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "player/Player.h"
#include "world/Tile.h"
#include "world/TileGrid.h"
#include "world/World.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>

namespace qv::bench {
namespace {

using Clock = std::chrono::steady_clock;

Vec3 ToVec3(GridPos p) {
    return Vec3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

// A level loaded into a fresh engine; the grid is class-wide, so one at a time.
class LoadedLevel {
public:
    explicit LoadedLevel(const PathLevel& level) : engine_(&clock_) {
        Scene& scene = engine_.activeScene();
        scene.CreateObject("World")->AddComponent<World>();
        SceneObject* cam = scene.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetRotation(LookRotation(glm::normalize(Vec3(1, -1, 1))));
        cam->AddComponent<Camera>();
        for (GridPos cell : level.cells) {
            SceneObject* o = scene.CreateObject("Tile" + cell.ToString());
            o->transform().SetPosition(ToVec3(cell));
            Tile* t = o->AddComponent<Tile>();
            tiles.push_back(t);
            if (cell == level.goal) {
                goal = t;
            }
        }
        SceneObject* p = scene.CreateObject("Player");
        p->transform().SetPosition(ToVec3(level.start) + Vec3(0, 1, 0));
        player = p->AddComponent<Player>();
        clock_.Advance(1.0 / 60.0);
        engine_.Frame(1.0f / 60.0f); // tiles register on their first frame
    }

    std::vector<Tile*> tiles;
    Tile* goal = nullptr;
    Player* player = nullptr;

private:
    VirtualClock clock_;
    Engine engine_;
};

double SecondsOf(const std::function<void()>& fn, int runs) {
    const auto t0 = Clock::now();
    for (int i = 0; i < runs; ++i) {
        fn();
    }
    return std::chrono::duration<double>(Clock::now() - t0).count() / runs;
}

// Both searches to each destination; false (with a message) at the first difference.
bool SamePaths(LoadedLevel& level, const std::vector<Tile*>& destinations, const char* name) {
    for (Tile* d : destinations) {
        if (level.player->FindPathTo(d) != LiteralFindPathTo(*level.player, d)) {
            std::fprintf(stderr, "%s: the searches differ for the path to %s\n", name,
                         d->pos.ToString().c_str());
            return false;
        }
    }
    return true;
}

// Registers and runs the two benchmarks of one level.
bool Measure(const char* name, const PathLevel& data, const std::vector<GridPos>& extraGoals,
             int literalRuns, benchmark::BenchmarkReporter& reporter) {
    // A filter that names neither benchmark of the level skips its (slow) checks too.
    const std::string filter = benchmark::GetBenchmarkFilter();
    if (!filter.empty() && filter != "all" && filter != "." &&
        !std::regex_search(std::string(name) + "/FindPathTo", std::regex(filter)) &&
        !std::regex_search(std::string(name) + "/Literal", std::regex(filter))) {
        return true;
    }
    LoadedLevel level(data);
    std::vector<Tile*> destinations{level.goal};
    for (GridPos g : extraGoals) {
        if (Tile* t = World::TryGetTile(g)) {
            destinations.push_back(t);
        }
    }
    const auto path = level.player->FindPathTo(level.goal);
    if (!path) {
        std::fprintf(stderr, "%s: the goal cannot be reached\n", name);
        return false;
    }
    if (!SamePaths(level, destinations, name)) {
        return false;
    }
    const double literal =
        SecondsOf([&] { LiteralFindPathTo(*level.player, level.goal); }, literalRuns);
    std::printf("%s: %zu tiles, path of %zu steps, literal search %.3f ms\n", name,
                level.tiles.size(), path->size(), literal * 1e3);

    benchmark::ClearRegisteredBenchmarks();
    benchmark::RegisterBenchmark((std::string(name) + "/FindPathTo").c_str(), [&](benchmark::State&
                                                                                      state) {
        const auto t0 = Clock::now();
        for (auto _ : state) {
            benchmark::DoNotOptimize(level.player->FindPathTo(level.goal));
        }
        const double each = std::chrono::duration<double>(Clock::now() - t0).count() /
                            static_cast<double>(state.iterations());
        state.counters["speedup"] = literal / each;
        state.counters["tiles"] = static_cast<double>(level.tiles.size());
    })->Unit(benchmark::kMicrosecond);
    // The first search after the grid changed: no neighbour list kept from before.
    benchmark::RegisterBenchmark((std::string(name) + "/FindPathToAfterChange").c_str(),
                                 [&](benchmark::State& state) {
                                     for (auto _ : state) {
                                         TileGrid::Changed();
                                         benchmark::DoNotOptimize(
                                             level.player->FindPathTo(level.goal));
                                     }
                                 })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string(name) + "/Literal").c_str(), [&](benchmark::State&
                                                                                   state) {
        for (auto _ : state) {
            benchmark::DoNotOptimize(LiteralFindPathTo(*level.player, level.goal));
        }
    })->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return true;
}

} // namespace
} // namespace qv::bench

int main(int argc, char** argv) {
    using namespace qv::bench;
    qv::Log::SetEcho(false); // unreachable checks log "No path found."
    benchmark::Initialize(&argc, argv);
    // Every tile of the typical level is a destination in the check.
    const PathLevel typical = TypicalLevel();
    const PathLevel stress = StressLevel();
    const std::vector<qv::GridPos> stressGoals{stress.cells[stress.cells.size() / 2],
                                               stress.cells[stress.cells.size() / 3],
                                               stress.cells[stress.cells.size() - 7]};
    // One reporter for both runs: the library's default one does not survive a second run.
    benchmark::ConsoleReporter reporter;
    const bool ok = Measure("Typical", typical, typical.cells, 200, reporter) &&
                    Measure("Stress", stress, stressGoals, 1, reporter);
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
