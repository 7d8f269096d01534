#include "platform/core/Engine.h"

#include "platform/core/Component.h"

#include <algorithm>

namespace qv {

Engine::Engine(const Clock* clock) : clock_(clock) {
    current_ = this;
    Time::Reset(clock_);
    active_ = std::make_unique<Scene>(this, "Untitled");
    persistent_ = std::make_unique<Scene>(this, "DontDestroyOnLoad");
}

Engine::~Engine() {
    active_->DestroyAll();
    persistent_->DestroyAll();
    active_.reset();
    persistent_.reset();
    if (current_ == this) {
        current_ = nullptr;
    }
}

void Engine::SetActiveScene(std::unique_ptr<Scene> scene) {
    // The old scene goes first, so its destroy callbacks cannot touch what the new one sets up.
    active_->DestroyAll();
    active_ = std::move(scene);
    active_->Activate();
}

void Engine::DontDestroyOnLoad(SceneObject* root) {
    if (!root) {
        return;
    }
    Transform* top = root->transform().root();
    top->gameObject()->scene()->MoveRootTo(top->gameObject(), *persistent_);
}

SceneObject* Engine::Find(std::string_view path) const {
    if (SceneObject* o = active_->Find(path)) {
        return o;
    }
    return persistent_->Find(path);
}

// The phases of a frame, in order. Each phase finishes for every object before the next starts.
void Engine::Frame(float unscaledStep) {
    // Time first: everything this frame reads the same delta.
    Time::Advance(unscaledStep);
    // Input: the backends roll this frame's keys, pointer and touches over.
    RunHooks(FramePhase::Input);
    // Pointer events go out before updates, as handlers expect the state of the last frame.
    RunHooks(FramePhase::Events);
    // Start runs before a component's first Update, also for components enabled last frame.
    active_->RunStarts();
    persistent_->RunStarts();
    active_->RunUpdates();
    persistent_->RunUpdates();
    // Timers after Update, so an Invoke(…, 0) from an Update fires in the same frame.
    RunTimers();
    // Tweens after Update: a sequence started in an Update takes its first step this frame.
    RunHooks(FramePhase::Tweens);
    active_->RunLateUpdates();
    persistent_->RunLateUpdates();
    RunHooks(FramePhase::Render);
    // Deletion last but one, because every phase above may still touch objects queued this frame.
    active_->FlushDestroyQueue();
    persistent_->FlushDestroyQueue();
    // Deferred work (scene changes) runs between frames, on a consistent world.
    auto deferred = std::move(deferred_);
    deferred_.clear();
    for (auto& fn : deferred) {
        fn();
    }
    RunHooks(FramePhase::EndOfFrame);
}

int Engine::AddHook(FramePhase phase, std::function<void()> fn) {
    hooks_.push_back({nextHook_, phase, std::move(fn)});
    return nextHook_++;
}

void Engine::RemoveHook(int id) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [&](auto& h) { return h.id == id; }),
                 hooks_.end());
}

void Engine::RunHooks(FramePhase phase) {
    const auto hooks = hooks_;
    for (auto& h : hooks) {
        if (h.phase == phase) {
            h.fn();
        }
    }
}

void Engine::Schedule(const Component* owner, int group, float delay, std::function<void()> fn) {
    timers_.push_back({Time::timeAsDouble() + std::max(0.0f, delay), timerSeq_++, owner,
                       owner ? owner->lifeToken() : nullptr, group, std::move(fn)});
}

void Engine::CancelSchedule(const Component* owner, int group) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [&](auto& t) { return t.owner == owner && t.group == group; }),
                  timers_.end());
}

void Engine::RunTimers() {
    const double now = Time::timeAsDouble();
    std::vector<Timer> due;
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->due <= now + 1e-9) {
            due.push_back(std::move(*it));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& t : due) {
        if (!t.token || t.token->alive) {
            t.fn();
        }
    }
}

} // namespace qv
