#pragma once
// Ray casts against the colliders of every loaded scene, through a tree of their bounds (see
// ColliderTree): moving, rotating or re-parenting an object is seen by the next cast at once.
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"

#include <limits>

namespace qv {

class Physics {
public:
    // Objects on this layer are skipped by casts that use the default layers.
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest collider along the ray within maxDistance whose object's layer is in
    // layerMask. The direction need not be unit length; a zero direction hits nothing.
    // A collider the ray starts inside is not reported: a ray from within an object sees past
    // it (the figure's own body does not hide it from the camera), while a ray starting on a
    // surface and going in hits that surface at distance 0. Exact ties go to the collider that
    // was enabled first.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers);

    // Colliders hear every move of their transforms, so there is never anything to bring up to
    // date; kept so game code can say where it relies on moved objects being seen.
    static void SyncTransforms() {}
};

} // namespace qv
