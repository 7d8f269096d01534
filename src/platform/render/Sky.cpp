/*
 * Builds a private copy of the "Sky" material from the component's colours and installs it as the
 * global skybox while enabled.
 */
#include "platform/render/Sky.h"

#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Material.h"
#include "platform/render/RenderResources.h"
#include "platform/render/Texture2D.h"

namespace qv {

void Sky::Reflect(FieldVisitor& v) {
    QV_FIELD(v, topColor);
    QV_FIELD(v, horizonColor);
    QV_FIELD(v, bottomColor);
    QV_FIELD(v, tint);
    QV_FIELD(v, exposure);
}

void Sky::Apply() {
    auto base = RenderResources::GetMaterial("Sky");
    if (!base) {
        return; // the missing shader was logged
    }
    // Must be read before material_ is replaced, or the comparison with the old material is lost.
    const bool wasSky = material_ && RenderSettings::skybox == material_;
    material_ = std::make_shared<Material>(*base);
    // Row 0 is the bottom, so the colours go in from bottom to top and bilinear filtering blends
    // between them.
    auto t = std::make_shared<Texture2D>(1, 3);
    t->SetPixel(0, 0, bottomColor);
    t->SetPixel(0, 1, horizonColor);
    t->SetPixel(0, 2, topColor);
    t->filterMode = FilterMode::Bilinear;
    material_->SetTexture("_MainTex", t);
    material_->SetColor("_Tint", tint);
    material_->SetFloat("_Exposure", exposure);
    if (wasSky || isActiveAndEnabled()) {
        RenderSettings::skybox = material_;
    }
}

void Sky::OnEnable() {
    Apply();
    RenderSettings::skybox = material_;
}

void Sky::OnDisable() {
    // Leaves the skybox alone when another sky has since replaced this one.
    if (material_ && RenderSettings::skybox == material_) {
        RenderSettings::skybox.reset();
    }
}

} // namespace qv
