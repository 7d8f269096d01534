// The sequence handle: forwards to the timeline, and is safe on none and on ended sequences.
#include "platform/tween/TweenSequence.h"

#include "platform/core/Log.h"
#include "platform/tween/TweenTimeline.h"

#include <string>

namespace qv {

// The name passed in serves only the warning text. The returned pointer is borrowed: timeline_
// keeps the ownership.
TweenTimeline* TweenSequence::Building(const char* operation) {
    if (!timeline_) {
        Log::Warning(std::string("TweenSequence.") + operation +
                     " on a sequence that was never created");
        return nullptr;
    }
    // An ended timeline ignores Step, so anything added to it would never play.
    if (!timeline_->active()) {
        Log::Warning(std::string("TweenSequence.") + operation +
                     " on a sequence that has already ended");
        return nullptr;
    }
    return timeline_.get();
}

// build runs before this returns, which is why the callers' lambdas may capture their arguments by
// reference. When Building refuses, the arguments are simply dropped and the chain goes on, so
// three chained calls on an empty handle log three warnings.
template <class F> TweenSequence& TweenSequence::Build(const char* operation, F&& build) {
    if (auto* tl = Building(operation)) {
        build(*tl);
    }
    return *this;
}

TweenSequence& TweenSequence::Append(Tweener t) {
    return Build("Append", [&](TweenTimeline& tl) { tl.Append(std::move(t)); });
}

TweenSequence& TweenSequence::Join(Tweener t) {
    return Build("Join", [&](TweenTimeline& tl) { tl.Join(std::move(t)); });
}

// Also moves the point that Join lines up with. On a sequence 1 second long, inserting a 1 second
// tween at 0.5 makes the next Append start at 1.5, while a Join would start at 0.5.
TweenSequence& TweenSequence::Insert(float at, Tweener t) {
    return Build("Insert", [&](TweenTimeline& tl) { tl.Insert(at, std::move(t)); });
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
    return Build("AppendInterval", [&](TweenTimeline& tl) { tl.AppendInterval(seconds); });
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> fn) {
    return Build("AppendCallback", [&](TweenTimeline& tl) { tl.AppendCallback(std::move(fn)); });
}

TweenSequence& TweenSequence::InsertCallback(float at, std::function<void()> fn) {
    return Build("InsertCallback",
                 [&](TweenTimeline& tl) { tl.InsertCallback(at, std::move(fn)); });
}

TweenSequence& TweenSequence::SetEase(Ease e) {
    return Build("SetEase", [&](TweenTimeline& tl) { tl.SetEase(e); });
}

TweenSequence& TweenSequence::SetLoops(int loops) {
    return Build("SetLoops", [&](TweenTimeline& tl) { tl.SetLoops(loops); });
}

// Overrides the mode picked by Tween::Sequence. The manager asks for the mode every frame, so a
// sequence can be switched while it runs.
TweenSequence& TweenSequence::SetUpdate(bool unscaled) {
    return Build("SetUpdate", [&](TweenTimeline& tl) { tl.SetUnscaled(unscaled); });
}

TweenSequence& TweenSequence::SetLink(Object* owner) {
    return Build("SetLink", [&](TweenTimeline& tl) { tl.SetLink(owner); });
}

TweenSequence& TweenSequence::OnComplete(std::function<void()> fn) {
    return Build("OnComplete", [&](TweenTimeline& tl) { tl.OnComplete(std::move(fn)); });
}

TweenSequence& TweenSequence::OnUpdate(std::function<void()> fn) {
    return Build("OnUpdate", [&](TweenTimeline& tl) { tl.OnUpdate(std::move(fn)); });
}

// Unlike the building calls, this is silent on an empty handle, since killing before a first start
// is normal use.
void TweenSequence::Kill() {
    if (timeline_) {
        timeline_->Kill();
    }
}

void TweenSequence::Complete(bool withCallbacks) {
    // The timeline guards itself: a callback may reassign this very handle.
    if (auto tl = timeline_) {
        tl->Complete(withCallbacks);
    }
}

// A paused sequence stays active: it can still be built on, killed or completed, and the frames
// that pass meanwhile add nothing to its elapsed time.
void TweenSequence::Pause() {
    if (timeline_) {
        timeline_->SetPaused(true);
    }
}

void TweenSequence::Play() {
    if (timeline_) {
        timeline_->SetPaused(false);
    }
}

bool TweenSequence::IsActive() const {
    return timeline_ && timeline_->active();
}

bool TweenSequence::IsPlaying() const {
    // IsActive comes first because it also rules out the empty handle before timeline_ is
    // dereferenced.
    return IsActive() && !timeline_->paused();
}

float TweenSequence::Duration() const {
    // An ended sequence is still asked for its length; only an empty handle gives the fixed 0.
    return timeline_ ? static_cast<float>(timeline_->Duration()) : 0.0f;
}

} // namespace qv
