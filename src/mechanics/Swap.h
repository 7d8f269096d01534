#pragma once
// The gravity swap, for scene controls: turns the player upside down about its right axis and
// lets it fall towards its new floor. A button on the same object presses it.
#include "platform/core/Component.h"

namespace qv {

class Swap : public Component {
    QV_COMPONENT(Swap)
public:
    // Only while the player may move.
    void SwapGravity();
    // The level's gravity control that is switched on; none when it has none.
    static Swap* Active();

protected:
    void Awake() override;
};

} // namespace qv
