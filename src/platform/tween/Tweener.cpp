// One tween's description.
#include "platform/tween/Tweener.h"

namespace qv {

Tweener::Tweener(Object* target, float duration, Starter start)
    : duration_(duration > 0.0f ? duration : 0.0f), start_(std::move(start)) {
    // Negative and NaN durations become 0: the tween jumps to its end when its turn comes.
    SetTarget(target);
}

Tweener& Tweener::SetTarget(Object* target) {
    token_ = target ? target->lifeToken() : nullptr;
    return *this;
}

} // namespace qv
