#include "platform/physics/Physics.h"

#include "platform/core/SceneObject.h"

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
    if (!(maxDistance >= 0.0f)) {
        return false;
    }
    bool found = false;
    RaycastHit best;
    for (const Collider* c : Collider::enabledColliders()) {
        const int layer = c->gameObject()->layer;
        if (layer < 0 || layer > 31 || (layerMask & (1 << layer)) == 0) {
            continue;
        }
        RaycastHit h;
        if (c->Raycast(ray, found ? best.distance : maxDistance, h) &&
            (!found || h.distance < best.distance)) {
            best = h;
            found = true;
        }
    }
    if (found) {
        hit = best;
    }
    return found;
}

} // namespace qv
