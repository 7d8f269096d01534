#pragma once
// Finds the collider under a screen point through the main camera, for the event system. It
// sees the layers the camera draws (less the ignore-raycast layer), between its clip planes.
#include "platform/events/Raycaster.h"

namespace qv {

class PhysicsRaycaster final : public PointerRaycaster {
public:
    static constexpr int kPriority = 0;
    int priority() const override { return kPriority; }
    void Raycast(const Vec2& screenPoint, std::vector<RaycastResult>& out) override;
};

} // namespace qv
