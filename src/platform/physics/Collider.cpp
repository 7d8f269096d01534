#include "platform/physics/Collider.h"

#include <algorithm>

namespace qv {

SceneObject* RaycastHit::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}

void Collider::OnEnable() {
    enabled_.push_back(this);
}

void Collider::OnDisable() {
    enabled_.erase(std::remove(enabled_.begin(), enabled_.end(), this), enabled_.end());
}

} // namespace qv
