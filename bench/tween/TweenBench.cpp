// Cost of the tween phase of a frame with many live tweens, and of building the short sequences
// actors start all the time.
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

using namespace qv;

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;

// An engine with `kTweens` moves that outlast the benchmark, `perSequence` joined in each sequence.
struct Stage {
    explicit Stage(int perSequence) : engine(&clock) {
        TweenManager::Install(engine);
        for (int i = 0; i < kTweens; i += perSequence) {
            TweenSequence s = Tween::Sequence();
            for (int j = 0; j < perSequence; ++j) {
                SceneObject* o = engine.activeScene().CreateObject("Mover");
                s.Join(Tween::Move(o->transform(), Vec3(1, 2, 3), 1e6f).SetEase(Ease::Linear));
            }
            sequences.push_back(s);
        }
    }
    VirtualClock clock;
    Engine engine;
    std::vector<TweenSequence> sequences;
};

// The tween phase alone: every live tween moves its transform once.
void BM_TweenPhase(benchmark::State& state) {
    Stage stage(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Time::Advance(kFrame);
        TweenManager::Update();
    }
    state.counters["tweens"] = kTweens;
    state.counters["per_tween_ns"] = benchmark::Counter(
        kTweens, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenPhase)->ArgName("per_sequence")->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// A whole engine frame (the objects carry no components), for the share the tweens take.
void BM_EngineFrame(benchmark::State& state) {
    Stage stage(1);
    for (auto _ : state) {
        stage.clock.Advance(kFrame);
        stage.engine.Frame(kFrame);
    }
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// "mover.Kill(); mover = a new sequence": a step tween and a callback, built and played out.
void BM_StepSequence(benchmark::State& state) {
    VirtualClock clock;
    Engine engine(&clock);
    TweenManager::Install(engine);
    SceneObject* o = engine.activeScene().CreateObject("Player");
    TweenSequence mover;
    int arrivals = 0;
    for (auto _ : state) {
        mover.Kill();
        mover = Tween::Sequence();
        mover.Append(Tween::Move(o->transform(), Vec3(1, 0, 0), 0.0f).SetEase(Ease::Linear));
        mover.AppendCallback([&arrivals] { ++arrivals; });
        Time::Advance(kFrame);
        TweenManager::Update();
    }
    benchmark::DoNotOptimize(arrivals);
}
BENCHMARK(BM_StepSequence);

} // namespace

BENCHMARK_MAIN();
