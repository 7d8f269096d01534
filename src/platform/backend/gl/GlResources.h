#pragma once
// The OpenGL side of CPU resources: programs for shaders (with their uniforms and defaults),
// vertex arrays for meshes, textures for pictures and framebuffers for render textures, each
// made on first use and refreshed when the resource's version changes.
#include "platform/core/Math.h"
#include "platform/render/GpuRelease.h"

#include <epoxy/gl.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace qv {

class Material;
class Mesh;
class RenderTexture;
class Shader;
class Texture2D;

struct GlProgram {
    struct Uniform {
        std::string name;
        GLenum type = 0;
        GLint location = -1;
        Vec4 initial{0.0f}; // the shader's own initial value, restored when a material has none
        int unit = -1;      // samplers: texture unit
    };
    GLuint id = 0;
    GLint viewProj = -1;
    GLint invViewProj = -1;
    GLint orthographic = -1;
    GLint screen = -1;
    std::vector<Uniform> uniforms; // the material's (names without the "qv_" prefix)
};

class GlResources {
public:
    // Each context gets a new generation, so names of an older one are never taken as ours.
    GlResources();
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    uint32_t generation() const { return generation_; }

    // The linked program, or null when it failed (logged once, naming the shader).
    const GlProgram* Program(const Shader& shader);
    // Binds the mesh's vertex array, uploading it first if it changed.
    void BindMesh(const Mesh& mesh);
    // Points the bound vertex array's per-instance attributes at `byteOffset` in the instances.
    void PointInstances(size_t byteOffset);
    GLuint instanceBuffer() const { return instanceBuffer_; }
    GLuint Texture(const Texture2D& texture);
    // Pictures whose pixels were not decoded yet when they were uploaded, so far.
    uint64_t picturesDecodedOnUpload() const { return decodedOnUpload_; }
    // The render texture's framebuffer (made or rebuilt on size change), 0 when it failed.
    GLuint Framebuffer(const RenderTexture& target);
    GLuint TargetTexture(const RenderTexture& target);
    GLuint WhiteTexture();
    // Sets a program's material uniforms: the material's values, else the shader's initial
    // ones; "_MainTex" from `mainTexture`/`mainTarget` when given.
    void Apply(const GlProgram& p, const Material* m, const Texture2D* mainTexture = nullptr,
               const RenderTexture* mainTarget = nullptr);

private:
    static void Release(GpuObject kind, uint32_t name);
    GLuint Compile(const Shader& shader, GLenum stage, const std::string& source);

    static inline GlResources* current_ = nullptr; // for Release, which has no context pointer
    static inline uint32_t lastGeneration_ = 0;
    uint32_t generation_;
    std::unordered_map<GLuint, GlProgram> programs_;
    GLuint instanceBuffer_ = 0;
    GLuint white_ = 0;
    uint64_t decodedOnUpload_ = 0;
};

} // namespace qv
