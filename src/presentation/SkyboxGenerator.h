#pragma once
// A gradient sky from a list of colours, top first: GenerateSkybox() bakes them into a one
// pixel wide picture and makes a copy of `skyBoxMaterial` showing it the scene's sky. With
// `generateOnStart` the sky is made when the scene starts; it is taken down with the component.
//   {"type": "SkyboxGenerator", "skyBoxMaterial": "Sky", "generateOnStart": true,
//    "pixels": [[0.2, 0.3, 0.6, 1], [0.9, 0.8, 0.7, 1]], "tint": [1, 1, 1, 1], "exposure": 1}
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace qv {

class Material;
class Texture2D;

class SkyboxGenerator : public Component {
    QV_COMPONENT(SkyboxGenerator)
public:
    std::string skyBoxMaterial = "Sky"; // material name
    std::vector<Color> pixels;          // top to bottom
    Color tint{1.0f};
    float exposure = 1.0f;
    bool generateOnStart = false;

    void Reflect(FieldVisitor& v) override;

    // Makes the sky; logs an error and leaves the sky as it was when the material is missing.
    void GenerateSkybox();
    const std::shared_ptr<Material>& sky() const { return sky_; }

protected:
    void Start() override;
    void OnDisable() override;

private:
    std::shared_ptr<Material> sky_;
};

} // namespace qv
