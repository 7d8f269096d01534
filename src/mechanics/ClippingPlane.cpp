/*
 * Sends the current plane to each non-null material every late update.
 */
#include "mechanics/ClippingPlane.h"

#include "platform/render/Material.h"

namespace qv {

Vec4 ClippingPlane::Plane() const {
    const Vec3 n = transform().up();
    // An up axis of (0, 1, 0) at height 3 gives (0, 1, 0, -3).
    return Vec4(n, -glm::dot(n, transform().position()));
}

void ClippingPlane::LateUpdate() {
    const Vec4 plane = Plane();
    for (const std::shared_ptr<Material>& m : mats) {
        if (m) {
            m->SetVector("_Plane", plane);
        }
    }
}

} // namespace qv
