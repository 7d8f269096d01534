/*
 * Keeps the list of enabled colliders in enabling order and passes each enable, disable and move
 * on to the ray cast tree.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/ColliderTree.h"

#include <algorithm>

namespace qv {

SceneObject* RaycastHit::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}

const std::vector<Collider*>& Collider::enabledColliders() {
    CloseGaps();
    return enabled_;
}

void Collider::CloseGaps() {
    if (enabledGaps_ > 0) {
        // std::remove keeps the order of the rest, but they slide down, so each listIndex_ must be
        // renumbered.
        enabled_.erase(std::remove(enabled_.begin(), enabled_.end(), nullptr), enabled_.end());
        for (size_t i = 0; i < enabled_.size(); ++i) {
            enabled_[i]->listIndex_ = i;
        }
        enabledGaps_ = 0;
    }
}

void Collider::OnEnable() {
    // Bounds the gaps when colliders are toggled without the list being read: with 40 slots it
    // closes them from 37 gaps on.
    if (enabledGaps_ > 16 + enabled_.size() / 2) {
        CloseGaps();
    }
    enableOrder_ = nextEnableOrder_++;
    listIndex_ = enabled_.size();
    enabled_.push_back(this);
    transform().AddWatch();
    ColliderTree::Add(this);
}

void Collider::OnDisable() {
    if (listIndex_ < enabled_.size() && enabled_[listIndex_] == this) {
        enabled_[listIndex_] = nullptr;
        ++enabledGaps_;
    }
    transform().RemoveWatch();
    ColliderTree::Remove(this);
}

void Collider::TransformMoved() {
    ColliderTree::Moved(this);
}

} // namespace qv
