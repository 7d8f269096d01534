/*
 * Builds a sky material from a list of colours and installs it in the shared render settings.
 * GenerateSkybox looks up the named material first and returns before touching the sky when there
 * is none. The copy it makes is kept in sky_, by which OnDisable tells its own sky from one set by
 * others.
 */
#include "presentation/SkyboxGenerator.h"

#include "platform/core/Log.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Material.h"
#include "platform/render/RenderResources.h"
#include "platform/render/Sky.h"
#include "platform/render/Texture2D.h"

namespace qv {

void SkyboxGenerator::Reflect(FieldVisitor& v) {
    QV_FIELD(v, skyBoxMaterial);
    QV_FIELD(v, pixels);
    QV_FIELD(v, tint);
    QV_FIELD(v, exposure);
    QV_FIELD(v, generateOnStart);
}

void SkyboxGenerator::Start() {
    if (generateOnStart) {
        GenerateSkybox();
    }
}

void SkyboxGenerator::GenerateSkybox() {
    auto base = RenderResources::GetMaterial(skyBoxMaterial);
    if (!base) {
        Log::Error("SkyboxGenerator on " + gameObject()->path() + ": no material '" +
                   skyBoxMaterial + "'");
        return;
    }
    const int h = static_cast<int>(pixels.size());
    // An empty list still gives a picture: one pixel of the tint.
    auto texture = std::make_shared<Texture2D>(1, h > 0 ? h : 1, h > 0 ? pixels[0] : tint);
    // Rows run bottom to top, so the first colour goes in the last row.
    for (int i = 0; i < h; ++i) {
        // With three colours, colour 0 goes to row 2 and colour 2 to row 0.
        texture->SetPixel(0, h - 1 - i, pixels[static_cast<size_t>(i)]);
    }
    texture->filterMode = FilterMode::Bilinear;
    texture->wrapMode = WrapMode::Repeat;
    texture->name = "sky of " + gameObject()->path();
    // Works on a copy, so the looked-up material keeps its own texture and values.
    sky_ = std::make_shared<Material>(*base);
    sky_->SetTexture("_MainTex", texture);
    sky_->SetColor("_Tint", tint);
    sky_->SetFloat("_Exposure", exposure);
    RenderSettings::skybox = sky_;
}

void SkyboxGenerator::OnDisable() {
    // The next scene must not inherit this one's sky.
    if (sky_ && RenderSettings::skybox == sky_) {
        RenderSettings::skybox.reset();
    }
}

} // namespace qv
