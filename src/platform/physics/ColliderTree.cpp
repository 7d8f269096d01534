/*
 * Finds the nearest collider a ray hits without testing all of them. A collider is held in one of
 * two places: a leaf of the tree, or the loose list that every cast tests one by one. Enabling
 * puts it in the loose list, and moving takes it from its leaf back there. Nothing is rebuilt at
 * that moment; Raycast first checks how many loose colliders and emptied leaves have piled up and
 * calls Rebuild when there are too many. treeLeaf_ and looseIndex_ in the collider point back to
 * its place and must change together with the vectors.
 */
#include "platform/physics/ColliderTree.h"

#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

namespace {

// A node with more leaves than this is split: 9 leaves become 4 and 5, and the 5 become 2 and 3.
constexpr int kLeafSize = 4;

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Where the ray is inside the box: [tEnter, tExit], false when it misses. Parallel axes use the
// origin alone, so a zero component never makes 0 * infinity.
bool Slab(const Ray& ray, const Vec3& inv, const Vec3& lo, const Vec3& hi, float& tEnter,
          float& tExit) {
    float t0 = -std::numeric_limits<float>::infinity();
    float t1 = std::numeric_limits<float>::infinity();
    for (int a = 0; a < 3; ++a) {
        if (ray.direction[a] == 0.0f) {
            if (ray.origin[a] < lo[a] || ray.origin[a] > hi[a]) {
                return false;
            }
            continue;
        }
        float n = (lo[a] - ray.origin[a]) * inv[a];
        float f = (hi[a] - ray.origin[a]) * inv[a];
        // With a negative direction the ray meets the high face first, so the two distances trade
        // places.
        if (n > f) {
            std::swap(n, f);
        }
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        if (t0 > t1) {
            return false;
        }
    }
    tEnter = t0;
    tExit = t1;
    // A box wholly behind the origin is a miss. An origin inside the box passes with a negative
    // tEnter, so colliders around the origin are still tested.
    return t1 >= 0.0f;
}

} // namespace

void ColliderTree::Add(Collider* c) {
    MakeLoose(c);
}

bool ColliderTree::TakeFromTree(Collider* c) {
    if (c->treeLeaf_ < 0) {
        return false;
    }
    // The slot stays, only emptied, because erasing it would shift the leaf ranges of the nodes
    // and the treeLeaf_ of other colliders. Node boxes are not shrunk, which costs time but loses
    // no hit.
    leaves_[static_cast<size_t>(c->treeLeaf_)].collider = nullptr;
    c->treeLeaf_ = -1;
    ++emptyLeaves_;
    return true;
}

void ColliderTree::Remove(Collider* c) {
    TakeFromTree(c);
    DropLoose(c);
}

void ColliderTree::Moved(Collider* c) {
    // Its bounds in the tree are stale; until the next rebuild every cast tests it directly.
    if (TakeFromTree(c)) {
        MakeLoose(c);
    }
}

void ColliderTree::MakeLoose(Collider* c) {
    if (c->looseIndex_ < 0) {
        c->looseIndex_ = static_cast<int>(loose_.size());
        loose_.push_back(c);
    }
}

void ColliderTree::DropLoose(Collider* c) {
    if (c->looseIndex_ >= 0) {
        // The last entry fills the hole, so removal takes constant time and the list has no fixed
        // order. When c is itself the last entry, its index is written back first, so it must be
        // set to -1 at the end.
        Collider* last = loose_.back();
        loose_[static_cast<size_t>(c->looseIndex_)] = last;
        last->looseIndex_ = c->looseIndex_;
        loose_.pop_back();
        c->looseIndex_ = -1;
    }
}

void ColliderTree::Rebuild() {
    std::vector<Leaf> leaves;
    leaves.reserve(leaves_.size() - emptyLeaves_ + loose_.size());
    // A collider that reported a move has already lost its leaf, so the boxes still here are
    // reused without asking for bounds again.
    for (const Leaf& l : leaves_) {
        if (l.collider) {
            leaves.push_back(l);
        }
    }
    std::vector<Collider*> stillLoose;
    for (Collider* c : loose_) {
        Leaf l;
        if (c->WorldBounds(l.box.lo, l.box.hi) && Finite(l.box.lo) && Finite(l.box.hi)) {
            l.collider = c;
            leaves.push_back(l);
            c->looseIndex_ = -1;
        } else {
            c->looseIndex_ = static_cast<int>(stillLoose.size());
            stillLoose.push_back(c);
        }
    }
    leaves_ = std::move(leaves);
    loose_ = std::move(stillLoose);
    // These stay loose after every rebuild. Raycast adds their number to its threshold; otherwise
    // enough of them would force a rebuild on each cast.
    unbounded_ = loose_.size();
    emptyLeaves_ = 0;
    nodes_.clear();
    if (!leaves_.empty()) {
        nodes_.reserve(2 * leaves_.size() / kLeafSize + 1);
        Build(0, static_cast<int>(leaves_.size()));
    }
    // Build reorders the leaves, so their indices are final only now.
    for (size_t i = 0; i < leaves_.size(); ++i) {
        leaves_[i].collider->treeLeaf_ = static_cast<int>(i);
    }
}

// Splits at the median of the widest axis of the leaves' centres.
int ColliderTree::Build(int first, int count) {
    // Nodes are reached by index throughout, since the recursive calls append to nodes_ and may
    // move its storage.
    const int index = static_cast<int>(nodes_.size());
    nodes_.emplace_back();
    Box box = leaves_[static_cast<size_t>(first)].box;
    Vec3 cLo = (box.lo + box.hi) * 0.5f;
    Vec3 cHi = cLo;
    for (int i = first; i < first + count; ++i) {
        const Box& b = leaves_[static_cast<size_t>(i)].box;
        box.lo = glm::min(box.lo, b.lo);
        box.hi = glm::max(box.hi, b.hi);
        const Vec3 c = (b.lo + b.hi) * 0.5f;
        cLo = glm::min(cLo, c);
        cHi = glm::max(cHi, c);
    }
    nodes_[static_cast<size_t>(index)].box = box;
    if (count <= kLeafSize) {
        nodes_[static_cast<size_t>(index)].first = first;
        nodes_[static_cast<size_t>(index)].count = count;
        return index;
    }
    const Vec3 extent = cHi - cLo;
    const int axis =
        extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    // Splitting by count rather than by position gives two non-empty halves even when all centres
    // coincide, so the recursion ends and the depth stays logarithmic.
    const int half = count / 2;
    auto begin = leaves_.begin() + first;
    std::nth_element(begin, begin + half, begin + count, [axis](const Leaf& a, const Leaf& b) {
        // lo + hi is twice the centre, which orders the leaves just as well.
        return a.box.lo[axis] + a.box.hi[axis] < b.box.lo[axis] + b.box.hi[axis];
    });
    // The first child lands at index + 1, which Raycast relies on; only the second child's index
    // has to be stored.
    Build(first, half);
    const int second = Build(first + half, count - half);
    nodes_[static_cast<size_t>(index)].second = second;
    return index;
}

bool ColliderTree::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    const size_t live = leaves_.size() - emptyLeaves_ + loose_.size();
    // With 100 live colliders, all with finite bounds, a rebuild comes at 21 loose ones (8 + 12 is
    // exceeded) or at 34 emptied leaves (8 + 25). Up to 9 colliders are simply tested directly.
    if (loose_.size() > unbounded_ + 8 + live / 8 || emptyLeaves_ > 8 + live / 4) {
        Rebuild();
    }
    bool found = false;
    RaycastHit best;
    // Each collider is tested as the plain scan in enabling order would: with the distance of
    // the best hit so far as its limit, and an equal distance kept only by an earlier collider.
    auto test = [&](const Collider* c) {
        const int layer = c->gameObject()->layer;
        // The range check comes first because shifting by a negative count or by more than 31 is
        // undefined.
        if (layer < 0 || layer > 31 || (layerMask & (1 << layer)) == 0) {
            return;
        }
        RaycastHit h;
        if (c->Raycast(ray, found ? best.distance : maxDistance, h) &&
            (!found || h.distance < best.distance ||
             (h.distance == best.distance && c->EnabledBefore(*best.collider)))) {
            best = h;
            found = true;
        }
    };
    for (const Collider* c : loose_) {
        test(c);
    }
    if (!nodes_.empty()) {
        const Vec3 inv = 1.0f / ray.direction;
        // Nearer child first; a node is opened only if it starts no further than the best hit.
        struct Entry {
            int node;
            float enter;
        };
        Entry stack[64];
        int top = 0;
        float enter = 0.0f;
        float exit = 0.0f;
        if (Slab(ray, inv, nodes_[0].box.lo, nodes_[0].box.hi, enter, exit)) {
            stack[top++] = {0, enter};
        }
        while (top > 0) {
            const Entry e = stack[--top];
            const float limit = found ? best.distance : maxDistance;
            // The best hit may have come closer since this node was pushed, so the limit is
            // checked again. An equal distance is still opened, as it may hold a tie from an
            // earlier collider.
            if (e.enter > limit) {
                continue;
            }
            const Node& n = nodes_[static_cast<size_t>(e.node)];
            if (n.count > 0) {
                for (int i = n.first; i < n.first + n.count; ++i) {
                    if (const Collider* c = leaves_[static_cast<size_t>(i)].collider) {
                        test(c);
                    }
                }
                continue;
            }
            Entry kids[2];
            int k = 0;
            for (int child : {e.node + 1, n.second}) {
                const Node& cn = nodes_[static_cast<size_t>(child)];
                if (Slab(ray, inv, cn.box.lo, cn.box.hi, enter, exit) && enter <= limit) {
                    kids[k++] = {child, enter};
                }
            }
            // The stack pops the last entry first, so the farther child is pushed first.
            if (k == 2 && kids[0].enter < kids[1].enter) {
                std::swap(kids[0], kids[1]);
            }
            for (int i = 0; i < k && top < 64; ++i) {
                stack[top++] = kids[i];
            }
        }
    }
    if (found) {
        hit = best;
    }
    return found;
}

} // namespace qv
