#pragma once
// One tween: drives a value of a target from where it is when the tween begins to an end value.
// A Tweener is a small copyable description; a sequence runs it. The start value is taken when
// the tween's turn comes (not when it is built), so a move starts from the in-between place the
// previous animation left behind.
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

#include <functional>
#include <memory>

namespace qv {

class Tweener {
public:
    // Sets the target at eased progress 0..1.
    using Applier = std::function<void(float)>;
    // Reads the start value and returns the applier that goes from it to the end value.
    using Starter = std::function<Applier()>;

    // `target` may be null (a float through a setter); otherwise the tween stops without
    // touching anything once the target is destroyed.
    Tweener(Object* target, float duration, Starter start);

    Tweener& SetEase(Ease e) {
        ease_ = e;
        return *this;
    }
    // Ties the tween to an object's life (for tweens made through setters).
    Tweener& SetTarget(Object* target);
    // Runs after every update of the value.
    Tweener& OnUpdate(std::function<void()> fn) {
        onUpdate_ = std::move(fn);
        return *this;
    }
    // Runs when the value reaches its end (not when the tween is killed).
    Tweener& OnComplete(std::function<void()> fn) {
        onComplete_ = std::move(fn);
        return *this;
    }

    float Duration() const { return duration_; }
    Ease ease() const { return ease_; }
    // False once a target it was given has been destroyed.
    bool TargetAlive() const { return !token_ || token_->alive; }

private:
    friend class TweenTimeline;
    std::shared_ptr<LifeToken> token_;
    float duration_;
    Ease ease_ = kDefaultEase;
    Starter start_;
    std::function<void()> onUpdate_;
    std::function<void()> onComplete_;
};

} // namespace qv
