#include "presentation/Billboard.h"

#include "platform/render/Camera.h"

#include <glm/geometric.hpp>

namespace qv {

void billboard::Awake() {
    mainCam = Camera::main();
}

void billboard::Start() {
    // The camera may wake after this object in a scene's file order.
    if (!mainCam) {
        mainCam = Camera::main();
    }
}

void billboard::Update() {
    if (!mainCam) {
        return;
    }
    const Vec3 along = transform().position() - mainCam->transform().position();
    if (glm::dot(along, along) < 1e-12f) {
        return;
    }
    transform().SetRotation(LookRotation(along, Vec3(0.0f, 1.0f, 0.0f)));
}

} // namespace qv
