#pragma once
// A box collider: a box of `size` around `center`, both in the object's local space, so the
// box follows the position, rotation and scale of the object and of all its parents.
#include "platform/physics/Collider.h"

namespace qv {

class BoxCollider : public Collider {
    QV_COMPONENT(BoxCollider)
public:
    Vec3 center{0.0f};
    Vec3 size{1.0f};

    void Reflect(FieldVisitor& v) override;

    // A ray that starts inside the box (deeper than kSurfaceTolerance) does not hit it; one that
    // starts on its surface and goes in hits it at distance 0.
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    bool WorldBounds(Vec3& lo, Vec3& hi) const override;

    // How far inside a surface a ray may start and still count as starting on it, in world units.
    static constexpr float kSurfaceTolerance = 1e-4f;
};

} // namespace qv
