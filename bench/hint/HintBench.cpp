// The hint button on every shipped level that has a hint table: "first" is the first hint of a
// play (the level's table read from its file and parsed, then the position looked up), "again"
// every later one (the position key built and looked up, the hand started). Each level is
// loaded and played by the level checker's session, so the position is the level's start.
#include "hints/HintButton.h"
#include "levelcheck/SceneSession.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/Storage.h"
#include "solver/HintTable.h"
#include "solver/SolverRegistry.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace qv::bench {
namespace {

struct Level {
    int index;
    std::string name;
    std::string file;
};

std::vector<Level> LevelsWithHints() {
    std::vector<Level> out;
    for (int i = 0; i < SceneManager::sceneCountInBuildSettings(); ++i) {
        const std::string name = SceneManager::buildList()[static_cast<size_t>(i)].name;
        const std::string file = HintTable::FileFor(name);
        if (!file.empty() && std::filesystem::is_regular_file(file)) {
            out.push_back({i, name, file});
        }
    }
    return out;
}

// One level running at a time: the session owns the game's clock.
std::unique_ptr<SceneSession> running;

bool Start(const Level& l) {
    const int index = l.index;
    running = std::make_unique<SceneSession>(
        [index](std::string&) { return SceneManager::LoadSceneNow(index); });
    std::string why;
    if (running->Restart(why) != SceneSession::Start::Ready || !HintButton::instance) {
        std::fprintf(stderr, "%s: %s\n", l.name.c_str(),
                     why.empty() ? "no hint button" : why.c_str());
        return false;
    }
    return true;
}

void First(benchmark::State& state, const Level& l) {
    if (!Start(l)) {
        state.SkipWithError("the level did not start");
        return;
    }
    for (auto _ : state) {
        const auto text = Storage::ReadTextFile(l.file);
        HintTable table;
        std::string error;
        if (!text || !table.Parse(*text, l.file, error)) {
            state.SkipWithError("the hint file does not read");
            break;
        }
        benchmark::DoNotOptimize(table.Find(SolverRegistry::PositionKey()));
        state.counters["positions"] = static_cast<double>(table.size());
    }
    running.reset();
}

void Again(benchmark::State& state, const Level& l) {
    if (!Start(l)) {
        state.SkipWithError("the level did not start");
        return;
    }
    HintButton* button = HintButton::instance.get();
    button->Show(); // the table is read by the first
    for (auto _ : state) {
        button->Show();
        if (button->shown() != HintButton::Shown::Action) {
            state.SkipWithError("the start has no hinted action");
            break;
        }
    }
    running.reset();
}

} // namespace
} // namespace qv::bench

int main(int argc, char** argv) {
    using namespace qv;
    Log::SetEcho(false);
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("bench-hint-" + std::to_string(getpid()));
    Storage::SetDataPathOverride(data.string());
    Mixer::Install(nullptr);
    if (!SceneManager::LoadBuildList()) {
        std::fprintf(stderr, "bench_hint: the build list does not load\n");
        return 1;
    }
    const std::vector<bench::Level> levels = bench::LevelsWithHints();
    for (const bench::Level& l : levels) {
        benchmark::RegisterBenchmark(("first/" + l.name).c_str(), [l](benchmark::State& s) {
            bench::First(s, l);
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("again/" + l.name).c_str(), [l](benchmark::State& s) {
            bench::Again(s, l);
        })->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Storage::ResetDataPath();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return 0;
}
