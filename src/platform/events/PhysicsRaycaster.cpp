#include "platform/events/PhysicsRaycaster.h"

#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace qv {

void PhysicsRaycaster::Raycast(const Vec2& screenPoint, std::vector<RaycastResult>& out) {
    const Camera* cam = Camera::main();
    if (!cam) {
        return;
    }
    // The ray starts on the near plane, so the far plane is this far along it.
    const Ray ray = cam->ScreenPointToRay(screenPoint);
    const float reach = cam->farClipPlane - cam->nearClipPlane;
    RaycastHit hit;
    if (Physics::Raycast(ray, hit, reach, cam->cullingMask & Physics::kDefaultRaycastLayers)) {
        out.push_back({hit.gameObject(), hit.distance, hit.point, hit.normal});
    }
}

} // namespace qv
