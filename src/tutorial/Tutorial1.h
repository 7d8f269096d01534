#pragma once
// Hint of the first level: a tap hint over this object (where the level wants the player to
// tap) 4 s after the player last moved; it goes at once when the player moves and for good
// when the level is complete.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

class Tutorial1 : public Component {
    QV_COMPONENT(Tutorial1)
public:
    static constexpr float kIdleTime = 4.0f;

    float lastMovement = 0.0f;
    Vec3 playerPos{0.0f};
    float timeInScene = 0.0f;
    bool active = false;

protected:
    void Update() override;
    // Counts the time, shows the hint after the idle time and hides it on movement.
    void TrackPlayer();
};

} // namespace qv
