#pragma once
// The time anchor's look on the effect camera: every picture that camera renders is drawn
// through a material made from `shader`, whose "_blend" follows `intensity` (1 fully blended,
// 0 the plain picture).
//   {"type": "PostProcessing", "shader": "timeblend", "intensity": 1}
#include "platform/render/ImagePass.h"

#include <memory>
#include <string>

namespace qv {

class Shader;

class PostProcessing : public ImagePass {
    QV_COMPONENT(PostProcessing)
public:
    std::shared_ptr<Shader> shader;
    float intensity = 1.0f;
    std::shared_ptr<Material> mat; // made from `shader` the first time a picture is drawn

    void Reflect(FieldVisitor& v) override;
    Material* PrepareMaterial() override;

private:
    std::string shaderName_;
};

} // namespace qv
