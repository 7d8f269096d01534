#pragma once
// The playtest record of the level being played. For now it counts the steps of the level:
// every undo snapshot is one step.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace qv {

class Tracking : public Component {
    QV_COMPONENT(Tracking)
public:
    static inline Handle<Tracking> instance;
    int steps = 0;

    void IncreaseStepCounter() { ++steps; }

protected:
    void Awake() override { instance = this; }
};

} // namespace qv
