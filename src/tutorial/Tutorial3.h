#pragma once
// Hint of the turning level: the swipe hint after 4 s, until the view has turned.
#include "platform/core/Component.h"

namespace qv {

class Tutorial3 : public Component {
    QV_COMPONENT(Tutorial3)
public:
    static constexpr float kDelay = 4.0f;

    float timeInScene = 0.0f;
    bool active = false;

protected:
    void Update() override;
};

} // namespace qv
