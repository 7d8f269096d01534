// Scheduling and playing the items of a sequence.
#include "platform/tween/TweenTimeline.h"

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

// Sums of float frame steps land a hair short of round schedule times (15 x 1/60 s against
// 0.25 s); a microsecond of slack keeps such a step in the frame that reaches it.
constexpr double kSlack = 1e-6;

double Sane(float seconds) {
    return std::isfinite(seconds) ? seconds : 0.0;
}

} // namespace

void TweenTimeline::Add(double at, std::optional<Tweener> tween, std::function<void()> callback) {
    const double length = tween ? tween->Duration() : 0.0;
    items_.push_back({at, static_cast<int>(items_.size()), std::move(tween), std::move(callback)});
    maxEnd_ = std::max(maxEnd_, at + length);
    orderDirty_ = true;
}

void TweenTimeline::Append(Tweener t) {
    lastStart_ = cursor_;
    cursor_ += t.Duration();
    Add(lastStart_, std::move(t), nullptr);
}

void TweenTimeline::Join(Tweener t) {
    cursor_ = std::max(cursor_, lastStart_ + t.Duration());
    Add(lastStart_, std::move(t), nullptr);
}

void TweenTimeline::Insert(float at, Tweener t) {
    lastStart_ = std::max(0.0, Sane(at));
    cursor_ = std::max(cursor_, lastStart_ + t.Duration());
    Add(lastStart_, std::move(t), nullptr);
}

void TweenTimeline::AppendInterval(float seconds) {
    cursor_ = std::max(0.0, cursor_ + Sane(seconds));
}

void TweenTimeline::AppendCallback(std::function<void()> fn) {
    Add(cursor_, std::nullopt, std::move(fn));
}

void TweenTimeline::InsertCallback(float at, std::function<void()> fn) {
    const double when = std::max(0.0, Sane(at));
    cursor_ = std::max(cursor_, when);
    Add(when, std::nullopt, std::move(fn));
}

double TweenTimeline::ScheduleTime(double t, double length) const {
    if (ease_ == Ease::Linear || length <= 0.0) {
        return t;
    }
    return length * Evaluate(ease_, static_cast<float>(t / length));
}

void TweenTimeline::Step(float seconds) {
    if (!active_ || paused_) {
        return;
    }
    if (link_ && !link_->alive) {
        Kill();
        return;
    }
    elapsed_ += std::max(0.0, Sane(seconds));
    for (;;) {
        const double length = Duration();
        const bool roundEnds = elapsed_ >= length - kSlack;
        AdvanceTo(ScheduleTime(roundEnds ? length : elapsed_, length));
        if (!active_) {
            return;
        }
        if (Duration() > length) {
            continue; // a callback appended to this sequence: the round goes on
        }
        if (onUpdate_) {
            const auto fn = onUpdate_;
            fn();
            if (!active_) {
                return;
            }
        }
        if (!roundEnds) {
            return;
        }
        if (loops_ > 0 && ++roundsDone_ >= loops_) {
            Finish(true);
            return;
        }
        elapsed_ = std::max(0.0, elapsed_ - length);
        Rewind();
        if (length <= 0.0) {
            return; // an empty endless loop plays one round per frame, not forever
        }
    }
}

void TweenTimeline::Complete(bool withCallbacks) {
    if (!active_) {
        return;
    }
    if (link_ && !link_->alive) {
        Kill();
        return;
    }
    const auto self = shared_from_this();
    silent_ = !withCallbacks;
    // Callbacks run on the way may append to the sequence; its new end is reached too.
    for (double end = -1.0; active_ && Duration() > end;) {
        end = Duration();
        AdvanceTo(end);
    }
    silent_ = false;
    if (active_) {
        Finish(withCallbacks);
    }
}

void TweenTimeline::Release() {
    items_.clear();
    order_.clear();
    pending_ = 0;
    onComplete_ = nullptr;
    onUpdate_ = nullptr;
}

// Items begin in schedule order; before each begins, the running tweens are brought to its start
// time, so a callback sees every earlier tween at the value it has at that moment.
void TweenTimeline::AdvanceTo(double s) {
    for (int next = NextPending(s); next >= 0; next = NextPending(s)) {
        const size_t i = static_cast<size_t>(next);
        UpdateRunning(std::max(items_[i].start, playhead_));
        if (!active_) {
            return;
        }
        Begin(i);
        if (!active_) {
            return;
        }
    }
    UpdateRunning(s);
}

int TweenTimeline::NextPending(double s) {
    if (orderDirty_) {
        order_.resize(items_.size());
        for (size_t i = 0; i < order_.size(); ++i) {
            order_[i] = i;
        }
        std::stable_sort(order_.begin(), order_.end(),
                         [&](size_t a, size_t b) { return items_[a].start < items_[b].start; });
        orderDirty_ = false;
        pending_ = 0;
    }
    while (pending_ < order_.size() && items_[order_[pending_]].begun) {
        ++pending_;
    }
    if (pending_ < order_.size() && items_[order_[pending_]].start <= s + kSlack) {
        return static_cast<int>(order_[pending_]);
    }
    return -1;
}

void TweenTimeline::Begin(size_t index) {
    Item& item = items_[index];
    item.begun = true;
    if (!item.tween) {
        if (!silent_ && item.callback) {
            item.callback();
        }
        return;
    }
    if (!item.tween->TargetAlive()) {
        Kill();
        return;
    }
    if (!item.apply) {
        item.apply = item.tween->start_();
    }
    ApplyAt(index, std::max(item.start, playhead_));
}

void TweenTimeline::UpdateRunning(double t) {
    // Running tweens already stand at the playhead (Begin applies at the start).
    if (t <= playhead_) {
        return;
    }
    playhead_ = t;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].tween && items_[i].begun && !items_[i].finished) {
            ApplyAt(i, playhead_);
            if (!active_) {
                return;
            }
        }
    }
}

void TweenTimeline::ApplyAt(size_t index, double t) {
    Item& item = items_[index];
    const Tweener& tw = *item.tween;
    // A destroyed target stops the whole sequence: what follows was built on this animation.
    if (!tw.TargetAlive()) {
        Kill();
        return;
    }
    const double length = tw.Duration();
    const bool done = t >= item.start + length - kSlack;
    const double k = done ? 1.0 : (length > 0.0 ? (t - item.start) / length : 1.0);
    item.apply(Evaluate(tw.ease(), static_cast<float>(k)));
    item.finished = done;
    if (silent_) {
        return;
    }
    if (tw.onUpdate_) {
        tw.onUpdate_();
        if (!active_) {
            return;
        }
    }
    if (done && tw.onComplete_) {
        tw.onComplete_();
    }
}

// A restart puts the values back where the first round found them, latest items first, so a
// target driven by several tweens ends at the start of the earliest.
void TweenTimeline::Rewind() {
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        Item& item = items_[*it];
        if (item.apply && item.begun && item.tween->TargetAlive()) {
            item.apply(Evaluate(item.tween->ease(), 0.0f));
        }
    }
    for (Item& item : items_) {
        item.begun = item.finished = false;
    }
    pending_ = 0;
    playhead_ = 0.0;
}

void TweenTimeline::Finish(bool withCallbacks) {
    active_ = false;
    if (withCallbacks && onComplete_) {
        const auto fn = onComplete_;
        fn();
    }
}

} // namespace qv
