/*
 * Tracks the enabled renderers and resolves their materials lazily, from a shared one found by
 * name to a private copy once material() is called.
 */
#include "platform/render/Renderer.h"

#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderResources.h"

#include <algorithm>

namespace qv {

void Renderer::OnEnable() {
    enabled_.push_back(this);
}

void Renderer::OnDisable() {
    enabled_.erase(std::remove(enabled_.begin(), enabled_.end(), this), enabled_.end());
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    if (!material_ && !resolved_) {
        // Looked up once; a name that names nothing was reported when the scene was read.
        resolved_ = true;
        // May stay null; resolved_ then stops a new lookup on each call.
        material_ = RenderResources::GetMaterial(materialName());
    }
    return material_;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    resolved_ = true;
    ownMaterial_ = false;
}

std::shared_ptr<Material> Renderer::material() {
    // SetSharedMaterial clears this flag, so the next call copies the new material.
    if (!ownMaterial_) {
        if (auto shared = sharedMaterial()) {
            material_ = std::make_shared<Material>(*shared);
            ownMaterial_ = true;
        }
    }
    return material_;
}

float Renderer::ViewDepth(const Camera& camera, const Vec3& world) {
    // With forward (0, 0, 1), a camera at z = 2 and a point at z = 5 give 3; points behind give
    // negative values.
    return glm::dot(world - camera.transform().position(), camera.transform().forward());
}

} // namespace qv
