// The per-frame driver of sequences.
#include "platform/tween/TweenManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenTimeline.h"

#include <algorithm>

namespace qv {

void TweenManager::Install(Engine& engine) {
    if (engine_ == &engine && !hookAlive_.expired()) {
        return;
    }
    Reset();
    engine_ = &engine;
    auto alive = std::make_shared<int>(0);
    hookAlive_ = alive;
    engine.AddHook(FramePhase::Tweens, [alive] { Update(); });
}

void TweenManager::Reset() {
    KillAll();
    live_.clear();
    added_.clear();
    engine_ = nullptr;
    hookAlive_.reset();
    defaultUnscaled_ = false;
}

void TweenManager::Register(std::shared_ptr<TweenTimeline> timeline) {
    if (Engine* e = Engine::current(); e && (engine_ != e || hookAlive_.expired())) {
        Install(*e);
    }
    added_.push_back(std::move(timeline));
}

void TweenManager::Update() {
    // Sequences made since the last frame (in Update, say) take their first step now; those
    // made by callbacks below wait for the next frame, so a callback that starts a sequence
    // ending in the same callback cannot spin forever.
    live_.insert(live_.end(), std::make_move_iterator(added_.begin()),
                 std::make_move_iterator(added_.end()));
    added_.clear();
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    const size_t count = live_.size();
    bool anyEnded = false;
    // live_ does not change during the loop (new sequences go to added_), so it keeps each
    // timeline alive even when a callback drops the last handle to it.
    for (size_t i = 0; i < count; ++i) {
        TweenTimeline& timeline = *live_[i];
        timeline.Step(timeline.unscaled() ? unscaled : scaled);
        anyEnded = anyEnded || !timeline.active();
    }
    if (!anyEnded) {
        return;
    }
    // Ended sequences let go of their callbacks; the rest keep their order, so sequences step
    // in the order they were made.
    size_t kept = 0;
    for (size_t i = 0; i < live_.size(); ++i) {
        if (!live_[i]->active()) {
            live_[i]->Release();
        } else if (kept++ != i) {
            live_[kept - 1] = std::move(live_[i]);
        }
    }
    live_.resize(kept);
}

int TweenManager::liveCount() {
    const auto alive = [](const auto& t) { return t->active(); };
    return static_cast<int>(std::count_if(live_.begin(), live_.end(), alive) +
                            std::count_if(added_.begin(), added_.end(), alive));
}

void TweenManager::KillAll() {
    for (auto& t : live_) {
        t->Kill();
    }
    for (auto& t : added_) {
        t->Kill();
    }
}

} // namespace qv
