/*
 * Reads a pass's material by name and gives the pass a private copy of it; Of lets a renderer find
 * the pass beside a camera, treating a disabled one as absent.
 */
#include "platform/render/ImagePass.h"

#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderResources.h"

namespace qv {

void ImagePass::Reflect(FieldVisitor& v) {
    Visit(v, "material", materialName_);
    // An empty name leaves `material` as it was, so one set from code stays.
    if (v.reading() && !materialName_.empty()) {
        // Its own copy: passes on two cameras must not drive each other's values.
        auto m = RenderResources::GetMaterial(materialName_);
        material = m ? std::make_shared<Material>(*m) : nullptr;
        if (!m) {
            v.Reject("material", "unknown material '" + materialName_ + "'");
        }
    }
}

ImagePass* ImagePass::Of(const Camera& camera) {
    ImagePass* p = camera.gameObject()->GetComponent<ImagePass>();
    return p && p->isActiveAndEnabled() ? p : nullptr;
}

} // namespace qv
