#pragma once
// Implemented by components that want the events of an Animator on their object: a walk
// cycle's footsteps, say. The animator calls every enabled receiver on its object, in
// component order.
#include <string>

namespace qv {

class IAnimationEventReceiver {
public:
    virtual void OnAnimationEvent(const std::string& name) = 0;

protected:
    ~IAnimationEventReceiver() = default;
};

} // namespace qv
