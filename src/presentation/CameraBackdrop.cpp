#include "presentation/CameraBackdrop.h"

#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace qv {

namespace {

// How much of the layers' spread in depth is kept under a perspective view.
constexpr float kPressed = 0.05f;

// The point the backdrop's parent stands at (the camera pivot), or the origin.
Vec3 ParentPosition(const Transform& t) {
    return t.parent() ? t.parent()->position() : Vec3(0.0f);
}

} // namespace

void CameraBackdrop::Reflect(FieldVisitor& v) {
    QV_FIELD(v, depth);
}

void CameraBackdrop::Start() {
    mainCam = Camera::main();
    Transform& t = transform();
    restPosition_ = t.localPosition();
    restRotation_ = t.localRotation();
    restScale_ = t.localScale();
    if (const Camera* cam = mainCam.get()) {
        const Transform& c = cam->transform();
        const Quat inverse = glm::inverse(c.rotation());
        offsetPosition_ = inverse * (t.position() - c.position());
        offsetRotation_ = inverse * t.rotation();
        restDistance_ = std::max(glm::length(c.position() - ParentPosition(t)), 0.001f);
    }
}

void CameraBackdrop::Rest() {
    Transform& t = transform();
    t.SetLocalPosition(restPosition_);
    t.SetLocalRotation(restRotation_);
    t.SetLocalScale(restScale_);
    spread_ = false;
}

void CameraBackdrop::LateUpdate() {
    const Camera* cam = mainCam.get();
    if (!cam || cam->orthographic || cam->orthographicSize <= 0.0f) {
        if (spread_) {
            Rest(); // the perspective was undone
        }
        return;
    }
    spread_ = true;
    Transform& t = transform();
    const Transform& c = cam->transform();
    // Across the view a layer at `depth` covers what the orthographic view showed of it. The
    // layers are pressed together in depth (keeping their order), so all of them show at that
    // size and none drifts off towards the edges.
    const float across =
        depth * std::tan(glm::radians(cam->fieldOfView) * 0.5f) / cam->orthographicSize;
    // Scaled about the camera the picture stays the same; the backdrop backs off as far as the
    // camera does from what it looks at, but no further than the camera sees.
    const float distance = glm::length(c.position() - ParentPosition(t));
    const float farthest = cam->farClipPlane * 0.9f / std::max(depth, 0.001f);
    const float back = std::clamp(distance / restDistance_, 1.0f, std::max(farthest, 1.0f));
    const Quat rotation = c.rotation() * offsetRotation_;
    const Vec3 forward = rotation * Vec3(0, 0, 1);
    t.SetRotation(rotation);
    t.SetPosition(c.position() + c.rotation() * (offsetPosition_ * back) +
                  forward * (depth * back * (1.0f - kPressed)));
    t.SetLocalScale(Vec3(restScale_.x * across * back, restScale_.y * across * back,
                         restScale_.z * kPressed * back));
}

} // namespace qv
