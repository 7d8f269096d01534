#pragma once
// The engine: the active scene, the scene of objects kept across loads, the frame loop and the
// hooks through which backends (input, events, tweens, rendering) take part in a frame.
#include "platform/core/Handle.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qv {

enum class FramePhase {
    Input,      // backends deliver this frame's keys, pointer and touches
    Events,     // pointer events to UI elements and colliders
    Tweens,     // after Update, before LateUpdate
    Render,     // after LateUpdate
    EndOfFrame, // after destruction and scene change: flush stores
};

class Engine {
public:
    // The clock gives real time; the engine does not own it.
    explicit Engine(const Clock* clock);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this run (one at a time).
    static Engine* current() { return current_; }

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    // Replaces the active scene at once: the old one is destroyed, the new one activated.
    void SetActiveScene(std::unique_ptr<Scene> scene);
    // Keeps a root object alive across scene loads.
    void DontDestroyOnLoad(SceneObject* root);

    // One frame of `unscaledStep` real seconds.
    void Frame(float unscaledStep);

    int AddHook(FramePhase phase, std::function<void()> fn);
    void RemoveHook(int id);

    // Game-time timers (Component::Invoke).
    void Schedule(const Component* owner, int group, float delay, std::function<void()> fn);
    void CancelSchedule(const Component* owner, int group);

    // Runs at the end of this frame, after destruction: scene changes wait for this.
    void Defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        if (T* t = active_->FindObjectOfType<T>(includeInactive)) {
            return t;
        }
        return persistent_->FindObjectOfType<T>(includeInactive);
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        auto out = active_->FindObjectsOfType<T>(includeInactive);
        for (T* t : persistent_->FindObjectsOfType<T>(includeInactive)) {
            out.push_back(t);
        }
        return out;
    }
    // Object by path in the active scene, else among the kept objects.
    SceneObject* Find(std::string_view path) const;

private:
    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    struct Timer {
        double due;
        long seq;
        const Component* owner;
        std::shared_ptr<LifeToken> token;
        int group;
        std::function<void()> fn;
    };
    void RunHooks(FramePhase phase);
    void RunTimers();

    static inline Engine* current_ = nullptr;
    const Clock* clock_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<Hook> hooks_;
    int nextHook_ = 1;
    std::vector<Timer> timers_;
    long timerSeq_ = 0;
    std::vector<std::function<void()>> deferred_;
    bool quitRequested_ = false;
};

} // namespace qv
