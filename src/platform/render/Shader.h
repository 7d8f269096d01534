#pragma once
// A shader program's sources, read from assets/shaders: NAME.frag, and for the vertex stage
// NAME.vert, else the file a first line "//! vertex OTHER" of NAME.frag names (OTHER.vert),
// else the shared "mesh.vert" that draws instanced meshes. The backend compiles it on first
// use; headless runs only keep the text. A variant is the same program compiled with one
// keyword defined ("#define KEYWORD" after each stage's "#version" line).
#include "platform/render/GpuRelease.h"

#include <map>
#include <memory>
#include <string>

namespace qv {

class Shader {
public:
    Shader(std::string shaderName, std::string vertex, std::string fragment)
        : name(std::move(shaderName)), vertexSource(std::move(vertex)),
          fragmentSource(std::move(fragment)) {}
    ~Shader() { GpuRelease::Release(nativeOwner, GpuObject::Program, nativeProgram); }
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Reads the sources of `name`; null with a logged error naming the missing file.
    static std::shared_ptr<Shader> Load(const std::string& shaderName);

    // This program with `keyword` defined, made on first use and kept with this one.
    const Shader& Variant(const std::string& keyword) const;

    const std::string name;
    const std::string vertexSource;
    const std::string fragmentSource;

    // Backend state: program name, and whether compiling failed (then it is not retried).
    mutable uint32_t nativeProgram = 0;
    mutable uint32_t nativeOwner = 0;
    mutable bool nativeFailed = false;

private:
    mutable std::map<std::string, std::unique_ptr<Shader>> variants_;
};

} // namespace qv
