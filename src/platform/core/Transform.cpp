/*
 * Stores only local placement and computes world values by recursing through the parents, so a
 * world setter first converts into the parent's space. Placement setters end in Changed, which
 * walks down only into subtrees that hold a watched transform. The watchedBelow_ counts steer that
 * walk and must match the hierarchy, so SetParent moves them together with the parent link.
 */
#include "platform/core/Transform.h"

#include "platform/core/SceneObject.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace qv {

Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

Vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Changed();
}

void Transform::SetRotation(const Quat& q) {
    // World rotation is parent * local, so the inverse of the parent's rotation on the left leaves
    // the local part.
    localRotation_ =
        parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    Changed();
}

Mat4 Transform::localToWorldMatrix() const {
    // Scale applies first, then rotation, then translation, and the parent's matrix last:
    // unrotated, with scale 2 and position (5, 0, 0), the local point (1, 0, 0) lands at (7, 0,
    // 0).
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
             glm::scale(Mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * m : m;
}

Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(localToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocalMatrix() * Vec4(world, 1.0f));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    // A transform below this one is refused as parent, since the upward walks over parent_ would
    // never end in a cycle.
    if (newParent == parent_ || newParent == this || (newParent && newParent->IsChildOf(this))) {
        return;
    }
    // Read before the link changes, because these values are computed through the old parent.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    const bool wasActive = owner_->activeInHierarchy();
    // Takes this subtree's watches off the old ancestors while parent_ still leads to them; the
    // second call adds them to the new ones.
    AddToParentsWatch(-watchedBelow_);
    owner_->DetachFromParent();
    parent_ = newParent;
    owner_->AttachToParent();
    AddToParentsWatch(watchedBelow_);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
        // Per axis, world scale 6 under a parent scale of -2 gives 6 / 2 * -1 = -3. The lower
        // bound keeps a zero parent scale from dividing by zero.
        localScale_ = ws / glm::max(glm::abs(ps), Vec3(1e-9f)) * glm::sign(ps);
    }
    Changed();
    owner_->HierarchyActiveChanged(wasActive);
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : owner_->SiblingRoots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : owner_->SiblingRoots();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) {
        return;
    }
    list.erase(it);
    // Clamped after the removal, so the list size is the last valid slot: among 3 siblings, index
    // 9 becomes 2, the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}

// An empty path gives this transform, and ".." steps to the parent, or to null at a root. Among
// children of the same name the first one wins, with no return to try the others.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        const Transform* next = nullptr;
        if (part == "..") {
            next = cur->parent_;
        } else {
            for (Transform* c : cur->children_) {
                if (c->owner_->name() == part) {
                    next = c;
                    break;
                }
            }
        }
        if (!next) {
            return nullptr;
        }
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) {
        t = t->parent_;
    }
    return t;
}

void Transform::AddWatch() {
    ++watched_;
    ++watchedBelow_;
    AddToParentsWatch(1);
}

void Transform::RemoveWatch() {
    if (watched_ > 0) {
        --watched_;
        --watchedBelow_;
        AddToParentsWatch(-1);
    }
}

// Starts at the parent, so callers adjust this transform's own count themselves.
void Transform::AddToParentsWatch(int n) {
    for (Transform* t = parent_; t; t = t->parent_) {
        t->watchedBelow_ += n;
    }
}

void Transform::NotifyMoved() {
    if (watched_ > 0) {
        owner_->TransformMoved();
    }
    // The size is read again on each pass, which keeps the index in bounds if a callback changes
    // the children.
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i]->watchedBelow_ > 0) {
            children_[i]->NotifyMoved();
        }
    }
}

// A transform counts as a child of itself, which SetParent's cycle test relies on.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == other) {
            return true;
        }
    }
    return false;
}

} // namespace qv
