#include "platform/render/Shader.h"

#include "platform/core/Log.h"
#include "platform/scene/Assets.h"

namespace qv {

std::shared_ptr<Shader> Shader::Load(const std::string& shaderName) {
    const std::string frag = "shaders/" + shaderName + ".frag";
    const auto fragment = Assets::ReadText(frag);
    if (!fragment) {
        Log::Error("shader '" + shaderName + "' not found: " + frag);
        return nullptr;
    }
    std::string vert = "shaders/" + shaderName + ".vert";
    auto vertex = Assets::ReadText(vert);
    if (!vertex) {
        static const std::string kDirective = "//! vertex ";
        vert = "shaders/mesh.vert";
        if (fragment->rfind(kDirective, 0) == 0) {
            const size_t end = fragment->find_first_of("\r\n");
            vert =
                "shaders/" + fragment->substr(kDirective.size(), end - kDirective.size()) + ".vert";
        }
        vertex = Assets::ReadText(vert);
        if (!vertex) {
            Log::Error("shader '" + shaderName + "' not found: " + vert);
            return nullptr;
        }
    }
    return std::make_shared<Shader>(shaderName, *vertex, *fragment);
}

} // namespace qv
