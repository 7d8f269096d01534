#pragma once
// Runs every live sequence once a frame, in the engine's tween phase (after Update, before
// LateUpdate): scaled sequences by the game's frame time, unscaled ones by real frame time.
#include <memory>
#include <vector>

namespace qv {

class Engine;
class TweenTimeline;

class TweenManager {
public:
    // Hooks the manager into `engine`'s frame. Idempotent per engine; installing into another
    // engine is the one reset point: sequences of the old run are killed and the default update
    // mode returns to scaled time. Sequences made while an engine is current install it.
    static void Install(Engine& engine);
    // One frame of every sequence. Sequences created during it take their first step next frame.
    static void Update();

    // Sequences created from now on run on unscaled real time (the map builds its animation while
    // the menu has stopped game time).
    static void SetDefaultUnscaled(bool unscaled) { defaultUnscaled_ = unscaled; }
    static bool defaultUnscaled() { return defaultUnscaled_; }

    // Number of sequences that are running or about to run.
    static int liveCount();
    // Kills every sequence without callbacks.
    static void KillAll();

    // Adds a new sequence; called by Tween::Sequence.
    static void Register(std::shared_ptr<TweenTimeline> timeline);

private:
    static void Reset();

    static inline std::vector<std::shared_ptr<TweenTimeline>> live_;
    static inline std::vector<std::shared_ptr<TweenTimeline>> added_;
    static inline Engine* engine_ = nullptr;
    // Owned by the installed hook: expires when that engine (and its hooks) is gone, so a new
    // engine at the same address is still told apart.
    static inline std::weak_ptr<int> hookAlive_;
    static inline bool defaultUnscaled_ = false;
};

} // namespace qv
