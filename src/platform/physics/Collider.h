#pragma once
// Base of the shapes that ray casts and pointer events can hit. Every enabled collider on an
// active object is listed, in the order it was enabled. Colliders watch their transforms, so
// moving an object (or any parent) is seen by the next cast with nothing to synchronise.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cstdint>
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
    // A world-space box holding every point Raycast can report; false when there is none
    // (a transform that is not finite).
    virtual bool WorldBounds(Vec3& lo, Vec3& hi) const = 0;

    // Every collider that can be hit now, in the order they were enabled.
    static const std::vector<Collider*>& enabledColliders();
    // Enabled before `other` (ties of a ray cast go to the earlier one).
    bool EnabledBefore(const Collider& other) const { return enableOrder_ < other.enableOrder_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void TransformMoved() override;

private:
    friend class ColliderTree;
    static void CloseGaps();
    uint64_t enableOrder_ = 0;
    size_t listIndex_ = 0; // in enabled_
    int treeLeaf_ = -1;    // in the ray cast tree, or -1
    int looseIndex_ = -1;  // in the tree's list of colliders tested directly, or -1

    // Filled and emptied by the lifecycle alone, so they need no other reset. Disabled
    // colliders leave a gap that the next read of the list closes, so tearing down many
    // colliders stays linear.
    static inline std::vector<Collider*> enabled_;
    static inline size_t enabledGaps_ = 0;
    static inline uint64_t nextEnableOrder_ = 0;
};

} // namespace qv
