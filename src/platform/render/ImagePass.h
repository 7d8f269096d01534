#pragma once
// A full-screen pass on a camera: every frame the camera renders, its picture is drawn to the
// camera's target through a material, which receives the picture as "_MainTex". Subclasses set
// their material's parameters in PrepareMaterial (a blend driven by a value, for instance).
//   {"type": "ImagePass", "material": "Blend"}
#include "platform/core/Component.h"

#include <memory>
#include <string>

namespace qv {

class Camera;
class Material;

class ImagePass : public Component {
    QV_COMPONENT(ImagePass)
public:
    std::shared_ptr<Material> material;

    void Reflect(FieldVisitor& v) override;

    // The material to draw this frame's picture through, or null to pass it through unchanged.
    virtual Material* PrepareMaterial() { return material.get(); }

    // The active pass on the camera's object, if any.
    static ImagePass* Of(const Camera& camera);

private:
    std::string materialName_;
};

} // namespace qv
