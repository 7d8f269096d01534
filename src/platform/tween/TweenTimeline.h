#pragma once
// The schedule behind a TweenSequence: tweens and callbacks laid out on one timeline, and a
// playhead that the tween manager moves every frame. Items are evaluated at their own scheduled
// times, never by summing per-item steps, so a sequence lands exactly on its schedule whatever
// the frame length: time a finished item did not use goes on to the items after it.
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tweener.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qv {

class TweenTimeline : public std::enable_shared_from_this<TweenTimeline> {
public:
    explicit TweenTimeline(bool unscaled) : unscaled_(unscaled) {}

    // Building. Append places at the insertion point and moves it to the item's end; Join starts
    // with the previous tween; Insert places at an absolute time.
    void Append(Tweener t);
    void Join(Tweener t);
    void Insert(float at, Tweener t);
    // Moves the insertion point; a negative interval moves it back, so the next appended step
    // overlaps the previous one (never before the start).
    void AppendInterval(float seconds);
    void AppendCallback(std::function<void()> fn);
    void InsertCallback(float at, std::function<void()> fn);

    void SetEase(Ease e) { ease_ = e; }
    // Number of rounds; -1 restarts forever. Each round starts from the values of the first.
    void SetLoops(int loops) { loops_ = loops == 0 ? 1 : loops; }
    void SetUnscaled(bool unscaled) { unscaled_ = unscaled; }
    // Kills the sequence once `owner` is destroyed (for sequences of callbacks only).
    void SetLink(Object* owner) { link_ = owner ? owner->lifeToken() : nullptr; }
    void OnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); }
    void OnUpdate(std::function<void()> fn) { onUpdate_ = std::move(fn); }

    // Stops where it stands; no callback runs.
    void Kill() { active_ = false; }
    // Jumps every tween to its end value. With callbacks, those not yet fired run in schedule
    // order and then OnComplete; without, none of them runs.
    void Complete(bool withCallbacks);
    void SetPaused(bool paused) { paused_ = paused; }
    // Moves the playhead by `seconds` (game or real time, as the sequence runs). The caller keeps
    // the timeline alive meanwhile: a callback may drop the last handle to it.
    void Step(float seconds);

    bool active() const { return active_; }
    bool paused() const { return paused_; }
    bool unscaled() const { return unscaled_; }
    // Length of one round in seconds.
    double Duration() const { return cursor_ > maxEnd_ ? cursor_ : maxEnd_; }

private:
    friend class TweenManager;
    // Drops the callbacks and tweens of an ended sequence, so captured objects are let go.
    // Only between steps: a running callback must not be destroyed.
    void Release();

    struct Item {
        double start;
        int order;
        std::optional<Tweener> tween; // empty for a callback
        std::function<void()> callback;
        Tweener::Applier apply; // set when the tween first begins; kept across loop rounds
        bool begun = false;
        bool finished = false;
    };

    void Add(double at, std::optional<Tweener> tween, std::function<void()> callback);
    double ScheduleTime(double t, double length) const;
    void AdvanceTo(double s);
    int NextPending(double s);
    void Begin(size_t index);
    void UpdateRunning(double t);
    void ApplyAt(size_t index, double t);
    void Rewind();
    void Finish(bool withCallbacks);

    // A deque, so a callback that appends to its own sequence does not move the running items.
    std::deque<Item> items_;
    std::vector<size_t> order_; // items by (start, insertion)
    bool orderDirty_ = false;
    size_t pending_ = 0; // first entry of order_ that may not have begun

    double cursor_ = 0.0;    // insertion point of Append
    double lastStart_ = 0.0; // start of the last tween, for Join
    double maxEnd_ = 0.0;
    double elapsed_ = 0.0;  // linear time in this round
    double playhead_ = 0.0; // schedule time reached in this round
    int loops_ = 1;
    int roundsDone_ = 0;
    Ease ease_ = Ease::Linear;
    bool unscaled_;
    bool active_ = true;
    bool paused_ = false;
    bool silent_ = false; // completing without callbacks
    std::shared_ptr<LifeToken> link_;
    std::function<void()> onComplete_;
    std::function<void()> onUpdate_;
};

} // namespace qv
