#pragma once
// The broad phase of ray casts: a bounding volume tree over the world bounds of the enabled
// colliders. Colliders enabled or moved since the tree was built wait in a short list that
// every cast tests directly; once that list grows, the next cast rebuilds the tree. A cast gives
// exactly the hit of testing every collider in enabling order.
#include "platform/physics/Collider.h"

#include <vector>

namespace qv {

class ColliderTree {
public:
    static void Add(Collider* c);
    static void Remove(Collider* c);
    static void Moved(Collider* c);
    // The nearest hit within maxDistance on a layer of layerMask; ties go to the collider
    // enabled first. The ray's direction is unit length.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask);

private:
    struct Box {
        Vec3 lo{0.0f};
        Vec3 hi{0.0f};
    };
    struct Leaf {
        Box box;
        Collider* collider = nullptr; // none once it moved or left
    };
    // Leaves [first, first + count) when count > 0; else the children are the next node and
    // node `second`.
    struct Node {
        Box box;
        int first = 0;
        int count = 0;
        int second = 0;
    };

    static void Rebuild();
    static int Build(int first, int count);
    // Empties the collider's leaf; false when it had none.
    static bool TakeFromTree(Collider* c);
    static void MakeLoose(Collider* c);
    static void DropLoose(Collider* c);

    // Filled and emptied by the lifecycle of colliders alone, so they need no other reset.
    static inline std::vector<Leaf> leaves_;
    static inline std::vector<Node> nodes_;
    static inline std::vector<Collider*> loose_;
    static inline size_t emptyLeaves_ = 0;
    static inline size_t unbounded_ = 0; // loose colliders without finite bounds, kept loose
};

} // namespace qv
