#pragma once
// Handle to a running, cancellable animation sequence. Cheap to copy; an empty handle or one
// whose sequence has ended reads as inactive, and Kill/Complete on it do nothing, so actors can
// always write `mover.Kill(); mover = Tween::Sequence();`.
#include "platform/tween/Ease.h"
#include "platform/tween/Tweener.h"

#include <functional>
#include <memory>

namespace qv {

class Object;
class TweenTimeline;

class TweenSequence {
public:
    TweenSequence() = default; // none

    // Building; each returns the handle for chaining. See TweenTimeline for the placement rules.
    TweenSequence& Append(Tweener t);
    TweenSequence& Join(Tweener t);
    TweenSequence& Insert(float at, Tweener t);
    TweenSequence& AppendInterval(float seconds);
    TweenSequence& AppendCallback(std::function<void()> fn);
    TweenSequence& InsertCallback(float at, std::function<void()> fn);

    // Ease of the sequence as a whole (Linear unless set); tweens keep their own eases inside.
    TweenSequence& SetEase(Ease e);
    // Rounds to play; -1 restarts forever.
    TweenSequence& SetLoops(int loops);
    // True: runs on unscaled real time and goes on while game time is stopped.
    TweenSequence& SetUpdate(bool unscaled);
    // Kills the sequence when `owner` is destroyed, for sequences that hold only callbacks.
    TweenSequence& SetLink(Object* owner);
    TweenSequence& OnComplete(std::function<void()> fn);
    // Runs after every step of the sequence.
    TweenSequence& OnUpdate(std::function<void()> fn);

    // Stops where it stands; no callback runs.
    void Kill();
    // Every tween jumps to its end value; with callbacks, those not yet fired run (in schedule
    // order), then OnComplete; without, none runs.
    void Complete(bool withCallbacks = true);
    void Pause();
    void Play();

    // Not yet completed or killed.
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;
    // Length of one round in seconds; 0 for none.
    float Duration() const;

    bool operator==(const TweenSequence& o) const { return timeline_ == o.timeline_; }

private:
    friend class Tween;
    explicit TweenSequence(std::shared_ptr<TweenTimeline> t) : timeline_(std::move(t)) {}
    // The timeline to build on, or null (with a warning) when there is none to build on.
    TweenTimeline* Building(const char* operation);
    template <class F> TweenSequence& Build(const char* operation, F&& build);

    std::shared_ptr<TweenTimeline> timeline_;
};

} // namespace qv
