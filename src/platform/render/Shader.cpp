/*
 * Reads a shader's two stage sources into one Shader object and derives variants from that text by
 * inserting a define. Load stops at the first stage it can't read, and Variant builds further
 * Shader objects that their parent owns.
 */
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
        // Searching backwards from position 0 can match only at the very start, so the directive
        // must be the file's first characters.
        if (fragment->rfind(kDirective, 0) == 0) {
            // Stopping at '\r' as well keeps it out of the file name. Without a line end, the rest
            // of the text is taken.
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

namespace {

// `source` with "#define keyword" on the line after its "#version" line (which must come first
// in a stage), or first when it has none.
std::string WithDefine(const std::string& source, const std::string& keyword) {
    const std::string define = "#define " + keyword + "\n";
    const size_t version = source.find("#version");
    if (version == std::string::npos) {
        return define + source;
    }
    const size_t eol = source.find('\n', version);
    if (eol == std::string::npos) {
        return source + "\n" + define;
    }
    return source.substr(0, eol + 1) + define + source.substr(eol + 1);
}

} // namespace

const Shader& Shader::Variant(const std::string& keyword) const {
    // The map creates a null entry for a new keyword, filled just below. Returned references last
    // as long as this shader, since entries are not removed.
    auto& v = variants_[keyword];
    if (!v) {
        v = std::make_unique<Shader>(name + " " + keyword, WithDefine(vertexSource, keyword),
                                     WithDefine(fragmentSource, keyword));
    }
    return *v;
}

} // namespace qv
