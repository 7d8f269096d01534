#pragma once
// Base of the shapes that ray casts and pointer events can hit. Every enabled collider on an
// active object is listed, in the order it was enabled; transforms are read at the moment of a
// cast, so there is nothing to synchronise after moving objects.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <vector>

namespace qv {

class Collider;

// What a ray hit: the nearest collider, where, its outward surface normal and the distance
// along the ray.
struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    SceneObject* gameObject() const;
    Transform* transform() const;
};

class Collider : public Component {
public:
    // Intersects a ray (unit direction) with this shape. Reports a hit whose distance is at most
    // maxDistance; a ray that starts inside the shape does not hit it (see Physics::Raycast).
    virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;

    // Every collider that can be hit now, in the order they were enabled.
    static const std::vector<Collider*>& enabledColliders() { return enabled_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Filled and emptied by the lifecycle alone, so it needs no other reset.
    static inline std::vector<Collider*> enabled_;
};

} // namespace qv
