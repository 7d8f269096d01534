#pragma once
// The sky behind cameras that clear to the skybox: RenderSettings::skybox is drawn as a
// gradient by view height (its "_MainTex" sampled bottom to top, times "_Tint" and "_Exposure").
// The Sky component makes such a material from three colours while it is enabled.
//   {"type": "Sky", "topColor": [..], "horizonColor": [..], "bottomColor": [..]}
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <memory>

namespace qv {

class Material;

class RenderSettings {
public:
    // Drawn by cameras whose clear flags are Skybox; they clear to their colour when null.
    static inline std::shared_ptr<Material> skybox;
    // The one reset point.
    static void Reset() { skybox.reset(); }
};

class Sky : public Component {
    QV_COMPONENT(Sky)
public:
    Color topColor{0.33f, 0.52f, 0.85f, 1.0f};
    Color horizonColor{0.80f, 0.88f, 0.95f, 1.0f};
    Color bottomColor{0.93f, 0.90f, 0.85f, 1.0f};
    Color tint{1.0f};
    float exposure = 1.0f;

    void Reflect(FieldVisitor& v) override;
    const std::shared_ptr<Material>& skyMaterial() const { return material_; }
    // Rebuilds the material after the colours changed.
    void Apply();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Material> material_;
};

} // namespace qv
