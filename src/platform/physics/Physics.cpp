/*
 * Checks the arguments of a ray cast, brings the direction to unit length and hands the ray to the
 * tree.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/ColliderTree.h"

#include <cmath>

namespace qv {

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !std::isfinite(len)) {
        return false;
    }
    return Raycast(Ray{origin, direction / len}, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    // Negated so that NaN is refused along with negative distances; zero and infinity pass.
    if (!(maxDistance >= 0.0f)) {
        return false;
    }
    return ColliderTree::Raycast(ray, hit, maxDistance, layerMask);
}

} // namespace qv
