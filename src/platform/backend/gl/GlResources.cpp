/*
 * Keeps the OpenGL names of shaders, meshes, pictures and render textures inside those objects,
 * stamped with the generation of the instance that made them, so a stamp from another generation
 * means the names must be made anew. Meshes, pictures and render textures also carry the version
 * last sent to the driver, and a differing version triggers a new upload or new storage. A draw
 * takes a GlProgram from Program, puts it in use and lets Apply fill its uniforms; the mesh side
 * is BindMesh followed by PointInstances. Program's uniform table lives in programs_, which
 * Release trims when a program is deleted. Everything here needs the context to be current.
 */
#include "platform/backend/gl/GlResources.h"

#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"

#include <cstring>

namespace qv {

namespace {

// With a buffer bound, GL reads the pointer argument of glVertexAttribPointer as a byte offset
// into that buffer, hence the cast.
const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// Only plain 2D samplers get a texture unit. Other sampler types fall through to the skip in
// Program and are never set by Apply.
bool IsSampler(GLenum type) {
    return type == GL_SAMPLER_2D;
}

} // namespace

// The counter is raised before use, so the first instance gets generation 1 and 0 never marks a
// live one; the destructor hands 0 to GpuRelease. A context must already be current, because a
// buffer is generated here.
GlResources::GlResources() : generation_(++lastGeneration_) {
    current_ = this;
    GpuRelease::Install(generation_, &GlResources::Release);
    glGenBuffers(1, &instanceBuffer_);
}

GlResources::~GlResources() {
    // The context goes with the window, taking every name with it.
    GpuRelease::Install(0, nullptr);
    if (current_ == this) {
        current_ = nullptr;
    }
}

// Deletes one GL name by kind. It is static so that it can serve as a plain callback, and
// therefore reaches the program table through current_.
void GlResources::Release(GpuObject kind, uint32_t name) {
    switch (kind) {
    case GpuObject::Texture:
        glDeleteTextures(1, &name);
        break;
    case GpuObject::Framebuffer:
        glDeleteFramebuffers(1, &name);
        break;
    case GpuObject::Renderbuffer:
        glDeleteRenderbuffers(1, &name);
        break;
    case GpuObject::Buffer:
        glDeleteBuffers(1, &name);
        break;
    case GpuObject::VertexArray:
        glDeleteVertexArrays(1, &name);
        break;
    case GpuObject::Program:
        // A later program may get the same name; its uniforms must not be these.
        if (current_) {
            current_->programs_.erase(name);
        }
        glDeleteProgram(name);
        break;
    }
}

// Returns the shader name, or 0 after logging the driver's message, which is cut to the 2047
// characters that fit. The caller owns the returned shader and must delete it.
GLuint GlResources::Compile(const Shader& shader, GLenum stage, const std::string& source) {
    const GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error("shader '" + shader.name + "' failed to compile (" +
                   (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + "): " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Links once per generation and afterwards answers from programs_. nativeFailed is set before
// compiling and cleared only at the very end, so each early return leaves it set and a broken
// shader is neither compiled nor logged again in this context.
const GlProgram* GlResources::Program(const Shader& shader) {
    // Names from another generation are forgotten, not deleted: in this context the same number
    // could belong to a different object.
    if (shader.nativeOwner != generation_) {
        shader.nativeOwner = generation_;
        shader.nativeProgram = 0;
        shader.nativeFailed = false;
    }
    if (shader.nativeProgram) {
        auto it = programs_.find(shader.nativeProgram);
        return it == programs_.end() ? nullptr : &it->second;
    }
    if (shader.nativeFailed) {
        return nullptr;
    }
    shader.nativeFailed = true; // until it links
    const GLuint vs = Compile(shader, GL_VERTEX_SHADER, shader.vertexSource);
    // The fragment stage is skipped when the vertex stage failed, so only one error is logged and
    // only vs can need deleting below.
    const GLuint fs = vs ? Compile(shader, GL_FRAGMENT_SHADER, shader.fragmentSource) : 0;
    if (!vs || !fs) {
        if (vs) {
            glDeleteShader(vs);
        }
        return nullptr;
    }
    const GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    // Deleting an attached shader only flags it; the driver frees it when the program goes. This
    // covers the failed link below as well.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(prog, sizeof log, nullptr, log);
        Log::Error("shader '" + shader.name + "' failed to link: " + log);
        glDeleteProgram(prog);
        return nullptr;
    }
    GlProgram p;
    p.id = prog;
    // glUniform1i below writes to the program in use, so it has to be this one. It stays in use
    // when the method returns, whereas the cached path above binds nothing, so callers must not
    // rely on it.
    glUseProgram(prog);
    GLint count = 0;
    glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(prog, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        const GLint loc = glGetUniformLocation(prog, name);
        const std::string n = name;
        // The qv_ uniforms get their own fields and stay out of the list, so Apply never
        // overwrites them with material values.
        if (n == "qv_ViewProj") {
            p.viewProj = loc;
        } else if (n == "qv_InvViewProj") {
            p.invViewProj = loc;
        } else if (n == "qv_Orthographic") {
            p.orthographic = loc;
        } else if (n == "qv_Screen") {
            // Members of a uniform block have location -1 and cannot be set one by one, so they
            // are left out.
            p.screen = loc;
        } else if (loc >= 0) {
            GlProgram::Uniform u;
            u.name = n;
            u.type = type;
            u.location = loc;
            if (IsSampler(type)) {
                // Units are given out in the order the driver lists the samplers: two samplers get
                // units 0 and 1, whatever other uniforms lie between them. The assignment is
                // stored in the program and needs no repeating per draw.
                u.unit = unit++;
                glUniform1i(loc, u.unit);
            } else if (type == GL_FLOAT || type == GL_FLOAT_VEC2 || type == GL_FLOAT_VEC3 ||
                       type == GL_FLOAT_VEC4) {
                // Right after linking, the uniform still holds the initializer from the shader
                // source. GL writes one to four floats starting at x, so Vec4 must keep its
                // components contiguous; unused ones stay 0.
                glGetUniformfv(prog, loc, &u.initial.x);
            } else {
                continue; // matrices and integers are not material parameters
            }
            p.uniforms.push_back(u);
        }
    }
    shader.nativeProgram = prog;
    shader.nativeFailed = false;
    // The pointer stays valid while other programs are added, since unordered_map does not move
    // its elements, and ends when Release erases the entry.
    return &(programs_[prog] = std::move(p));
}

// Leaves the mesh's vertex array bound, which PointInstances and the draw depend on.
void GlResources::BindMesh(const Mesh& mesh) {
    if (mesh.nativeOwner != generation_ || !mesh.nativeVao) {
        mesh.nativeOwner = generation_;
        glGenVertexArrays(1, &mesh.nativeVao);
        glGenBuffers(1, &mesh.nativeVbo);
        glGenBuffers(1, &mesh.nativeIbo);
        mesh.nativeVersion = 0;
        glBindVertexArray(mesh.nativeVao);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.nativeVbo);
        // The index buffer binding is part of the vertex array's state. That is why the later
        // index upload needs no bind of its own, while GL_ARRAY_BUFFER, which is not part of it,
        // is bound again.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.nativeIbo);
        const GLsizei stride = sizeof(MeshVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              Offset(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              Offset(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                              Offset(offsetof(MeshVertex, color)));
        // Attributes 4 to 8 advance once per instance. Their pointers are not set here, so
        // PointInstances must run before this vertex array is drawn.
        for (GLuint a = 4; a <= 8; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    } else {
        glBindVertexArray(mesh.nativeVao);
    }
    if (mesh.nativeVersion != mesh.version()) {
        mesh.nativeVersion = mesh.version();
        glBindBuffer(GL_ARRAY_BUFFER, mesh.nativeVbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
    }
}

// The offset picks the first instance of a batch: to start at instance 10, pass 10 *
// sizeof(InstanceData). It changes the bound vertex array, so BindMesh comes first.
void GlResources::PointInstances(size_t byteOffset) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const GLsizei stride = sizeof(InstanceData);
    // A vertex attribute holds at most four floats, so the matrix takes four of them: c = 2 feeds
    // attribute 6 from 2 * sizeof(Vec4) bytes into the model.
    for (GLuint c = 0; c < 4; ++c) {
        glVertexAttribPointer(
            4 + c, 4, GL_FLOAT, GL_FALSE, stride,
            Offset(byteOffset + offsetof(InstanceData, model) + c * sizeof(Vec4)));
    }
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(byteOffset + offsetof(InstanceData, color)));
}

// Binds the picture to whichever texture unit is active, even when nothing has to be uploaded.
GLuint GlResources::Texture(const Texture2D& t) {
    if (t.nativeOwner != generation_ || !t.nativeHandle) {
        t.nativeOwner = generation_;
        glGenTextures(1, &t.nativeHandle);
        t.nativeVersion = 0;
    }
    glBindTexture(GL_TEXTURE_2D, t.nativeHandle);
    if (t.nativeVersion != t.version()) {
        t.nativeVersion = t.version();
        // Filter and wrap are sent only along with a new version, so changing them alone has no
        // effect in GL. Neither filter uses mipmaps, so level 0 is enough for a complete texture.
        const GLint filter = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        const GLint wrap = t.wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        // Must be counted before pixels() is called and before ReleasePixels, as both can change
        // whether pixels are held.
        decodedOnUpload_ += t.pixelsHeld() ? 0 : 1;
        // GL reads width * height * 4 bytes from the pointer, 8192 for a 64x32 picture. If fewer
        // are there, or a side is not positive, a 1x1 texture without data is made, so nothing is
        // read past the buffer. The casts keep the product from overflowing int.
        const bool sane = t.width() > 0 && t.height() > 0 &&
                          t.pixels().size() >=
                              static_cast<size_t>(t.width()) * static_cast<size_t>(t.height()) * 4;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sane ? t.width() : 1, sane ? t.height() : 1, 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, sane ? t.pixels().data() : nullptr);
        // The driver holds the picture now; one read from a file can be decoded again.
        t.ReleasePixels();
    }
    return t.nativeHandle;
}

// Bind the returned name yourself: a rebuild leaves the framebuffer bound, but the cached path
// binds nothing.
GLuint GlResources::Framebuffer(const RenderTexture& rt) {
    if (rt.nativeOwner != generation_) {
        rt.nativeOwner = generation_;
        rt.nativeHandle = rt.nativeFramebuffer = rt.nativeDepth = 0;
    }
    if (rt.nativeFramebuffer && rt.nativeVersion == rt.version()) {
        return rt.nativeFramebuffer;
    }
    // A size change keeps the three names and only replaces their storage.
    if (!rt.nativeFramebuffer) {
        glGenFramebuffers(1, &rt.nativeFramebuffer);
        glGenTextures(1, &rt.nativeHandle);
        glGenRenderbuffers(1, &rt.nativeDepth);
    }
    rt.nativeVersion = rt.version();
    // Zero or negative sides become 1, so a 0x720 target is made as 1x720.
    const int w = std::max(rt.width(), 1), h = std::max(rt.height(), 1);
    glBindTexture(GL_TEXTURE_2D, rt.nativeHandle);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, rt.nativeDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, rt.nativeFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt.nativeHandle, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              rt.nativeDepth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("render texture " + std::to_string(w) + "x" + std::to_string(h) +
                   " could not be made (framebuffer status " + std::to_string(status) + ")");
        return 0;
    }
    return rt.nativeFramebuffer;
}

GLuint GlResources::TargetTexture(const RenderTexture& rt) {
    // Called for its effect: the colour texture is created or resized together with the
    // framebuffer.
    Framebuffer(rt);
    return rt.nativeHandle;
}

// Made on first request and kept; Apply uses it for samplers that have no picture, where
// multiplying by white leaves a colour unchanged.
GLuint GlResources::WhiteTexture() {
    if (!white_) {
        const uint8_t px[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return white_;
}

// glUniform calls act on the program in use, so p must be current before the call. Without a
// material the property list is empty and plain uniforms get their initial values; this matters
// because a program keeps what the previous material set.
void GlResources::Apply(const GlProgram& p, const Material* m, const Texture2D* mainTexture,
                        const RenderTexture* mainTarget) {
    static const std::vector<Material::Property> kNone;
    const auto& props = m ? m->properties() : kNone;
    auto find = [&](const std::string& name) -> const Material::Property* {
        for (const auto& prop : props) {
            if (prop.name == name) {
                return &prop;
            }
        }
        return nullptr;
    };
    for (const GlProgram::Uniform& u : p.uniforms) {
        if (u.unit >= 0) {
            GLuint tex = 0;
            // The caller's picture wins over the material's own _MainTex, and mainTexture wins
            // over mainTarget when both are given.
            if (u.name == "_MainTex" && (mainTexture || mainTarget)) {
                tex = mainTexture ? Texture(*mainTexture) : TargetTexture(*mainTarget);
            } else if (const auto* prop = find(u.name)) {
                tex = prop->texture         ? Texture(*prop->texture)
                      : prop->renderTexture ? TargetTexture(*prop->renderTexture)
                                            : 0;
            }
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
            glBindTexture(GL_TEXTURE_2D, tex ? tex : WhiteTexture());
            continue;
        }
        Vec4 v = u.initial;
        // A name ending in _ST takes the scale and offset of the texture property it is named
        // after: _MainTex_ST looks up _MainTex and uses its scaleOffset. The length check leaves a
        // uniform called just _ST as an ordinary value.
        const bool st = u.name.size() > 3 && u.name.compare(u.name.size() - 3, 3, "_ST") == 0;
        if (const auto* prop = find(st ? u.name.substr(0, u.name.size() - 3) : u.name)) {
            v = st ? prop->scaleOffset : prop->value;
        }
        switch (u.type) {
        case GL_FLOAT:
            glUniform1f(u.location, v.x);
            break;
        case GL_FLOAT_VEC2:
            glUniform2f(u.location, v.x, v.y);
            break;
        case GL_FLOAT_VEC3:
            glUniform3f(u.location, v.x, v.y, v.z);
            break;
        // Only GL_FLOAT_VEC4 gets here, since Program lists no other non-sampler types.
        default:
            glUniform4f(u.location, v.x, v.y, v.z, v.w);
            break;
        }
    }
    // Later binds outside this method, such as those in Texture, then act on unit 0.
    glActiveTexture(GL_TEXTURE0);
}

} // namespace qv
