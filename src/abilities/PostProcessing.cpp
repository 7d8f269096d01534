/*
 * Resolves a shader by name when fields are read and supplies a material carrying the current
 * intensity. The material is created on first use and kept, so a shader read later does not
 * replace it.
 */
#include "abilities/PostProcessing.h"

#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Material.h"
#include "platform/render/RenderResources.h"
#include "platform/render/Shader.h"

namespace qv {

void PostProcessing::Reflect(FieldVisitor& v) {
    Visit(v, "shader", shaderName_);
    if (v.reading() && !shaderName_.empty()) {
        shader = RenderResources::GetShader(shaderName_);
        // An unknown name is reported and leaves the shader null, so PrepareMaterial returns null.
        if (!shader) {
            v.Reject("shader", "unknown shader '" + shaderName_ + "'");
        }
    }
    QV_FIELD(v, intensity);
}

Material* PostProcessing::PrepareMaterial() {
    if (!mat) {
        if (!shader) {
            return nullptr; // the picture passes through unchanged
        }
        mat = std::make_shared<Material>(shader, "PostProcessing");
    }
    mat->SetFloat("_blend", intensity);
    return mat.get();
}

} // namespace qv
