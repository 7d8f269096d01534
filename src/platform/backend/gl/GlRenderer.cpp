/*
 * Draws each camera and then the UI into the window or an off-screen framebuffer, and reads
 * pictures back from the latter. RenderFrame picks the destination and DrawInto records it in
 * target_, targetW_ and targetH_, from which RenderCamera and DrawUi take theirs; a camera with
 * its own target texture draws there instead. A camera with an image pass goes through the shared
 * scratch_ texture first. The GL context must be current for all of it, and state such as the
 * depth mask and the scissor test is put back after use because later clears obey it.
 */
#include "platform/backend/gl/GlRenderer.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/ImagePass.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderResources.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/Sky.h"
#include "platform/render/Texture2D.h"
#include "platform/render/UiDrawList.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

namespace qv {

namespace {

// GL takes a byte offset into the bound buffer through a pointer parameter; nothing is ever read
// through this pointer.
const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// Reads a framebuffer into `into` (rows bottom to top, as both keep them).
void ReadPixels(GLuint fbo, int width, int height, Texture2D& into, bool opaque) {
    // The resize comes first because glReadPixels writes four bytes per pixel straight into this
    // storage, 16 bytes for a 2x2 picture.
    into.Resize(width, height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    auto& px = into.MutablePixels();
    // This waits until the GPU has finished the drawing queued for the framebuffer, so it is too
    // slow for every frame.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (opaque) {
        // The window shows no transparency; neither do pictures of it.
        for (size_t i = 3; i < px.size(); i += 4) {
            px[i] = 255;
        }
    }
}

} // namespace

// uiVao_ remembers the attribute layout, the vertex buffer behind each attribute and the index
// buffer, so DrawUi can refill the two buffers without describing them again. emptyVao_ has no
// attributes; it is there because a core context refuses to draw with no vertex array bound.
GlRenderer::GlRenderer(GlResources& resources) : res_(resources) {
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, color)));
    // Unbound at once, since an index buffer bound later would otherwise be recorded in uiVao_ in
    // place of uiIbo_.
    glBindVertexArray(0);
}

GlRenderer::~GlRenderer() = default; // the context takes the names with it

// Makes the off-screen picture on first use and gives the same GL names new storage when the size
// changes. An unchanged size returns early and keeps the pixels, and callers must not count on
// screenFbo_ being bound afterwards.
void GlRenderer::EnsureScreen(int width, int height) {
    if (screenFbo_ && width == screenW_ && height == screenH_) {
        return;
    }
    if (!screenFbo_) {
        glGenFramebuffers(1, &screenFbo_);
        glGenTextures(1, &screenColor_);
        glGenRenderbuffers(1, &screenDepth_);
    }
    screenW_ = width;
    screenH_ = height;
    glBindTexture(GL_TEXTURE_2D, screenColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, which this texture does not have.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindRenderbuffer(GL_RENDERBUFFER, screenDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, screenColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              screenDepth_);
}

// A camera with its own target texture does not count: its pass draws into that texture, not into
// the window.
bool GlRenderer::NeedsScreenPicture() const {
    for (const Camera* c : Camera::allCameras()) {
        if (!c->targetTexture && ImagePass::Of(*c)) {
            return true;
        }
    }
    return false;
}

void GlRenderer::RenderFrame(int width, int height) {
    // A window may report a size of zero, for which the off-screen picture would have no pixels.
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Straight into the window unless a full-screen pass wants the picture off screen, which
    // spares copying every pixel of every frame.
    const bool offScreen = NeedsScreenPicture();
    Draw(width, height, offScreen);
    if (offScreen) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, screenFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Kept so that ReadScreen can later read this frame, or draw it again at the same size.
    frameW_ = width;
    frameH_ = height;
    frameOffScreen_ = offScreen;
    drawn_ = true;
}

void GlRenderer::Draw(int width, int height, bool offScreen) {
    if (offScreen) {
        // Must come before screenFbo_ is read below, as that is 0, the window itself, until the
        // first call creates it.
        EnsureScreen(width, height);
    }
    drawCalls_ = 0;
    DrawInto(offScreen ? screenFbo_ : 0, width, height, 1);
}

// `scale` affects the UI alone: a 3840x2160 target at scale 2 gets a UI laid out for 1920x1080.
// The target fields are set first because the cameras and the UI read them.
void GlRenderer::DrawInto(GLuint fbo, int width, int height, int scale) {
    target_ = fbo;
    targetW_ = width;
    targetH_ = height;
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    glViewport(0, 0, width, height);
    // The whole target is cleared to black because the cameras' viewports may leave parts of it
    // uncovered.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DecodePicturesAhead();
    for (Camera* c : Camera::allCameras()) {
        RenderCamera(*c);
    }
    DrawUi(width / scale, height / scale, scale);
}

void GlRenderer::DecodePicturesAhead() {
    // Only while pictures are still being decoded as they are drawn (the first frames of a
    // run or of a new level): it costs a second pass over the cameras' renderers.
    if (drawn_ && decodedOnTheSpot_ == res_.picturesDecodedOnUpload()) {
        return;
    }
    decodedOnTheSpot_ = res_.picturesDecodedOnUpload();
    std::vector<const Texture2D*> pictures;
    for (const Camera* c : Camera::allCameras()) {
        // queue_ is working storage that the next camera overwrites; DrawQueue builds it again for
        // the actual drawing.
        queue_.Build(*c);
        for (const DrawBatch& b : queue_.batches()) {
            pictures.push_back(b.mainTexture);
        }
    }
    for (const UiDrawList* list : UiDrawLists::Sorted()) {
        for (const UiDrawCommand& cmd : list->commands) {
            // The list may hold null pointers and repeats, since a UI command need not have a
            // texture and several may share one.
            pictures.push_back(cmd.texture);
        }
    }
    Texture2D::DecodeAhead(pictures);
}

void GlRenderer::RenderCamera(Camera& camera) {
    GLuint fbo = target_;
    int w = targetW_, h = targetH_;
    if (camera.targetTexture) {
        fbo = res_.Framebuffer(*camera.targetTexture);
        if (!fbo) {
            return; // logged when the target was made
        }
        w = camera.targetTexture->width();
        h = camera.targetTexture->height();
    }
    const Vec4& r = camera.rect;
    // The offset is a fraction of the target, so x = 0.5 on a width of 1920 starts at 960. The
    // size comes from the camera, which must therefore have the same target in mind.
    const Viewport vp{static_cast<int>(r.x * static_cast<float>(w)),
                      static_cast<int>(r.y * static_cast<float>(h)), camera.pixelWidth(),
                      camera.pixelHeight()};
    ImagePass* pass = ImagePass::Of(camera);
    Material* passMaterial = pass ? pass->PrepareMaterial() : nullptr;
    // With no pass, or a pass that has no material to offer, the camera draws straight into its
    // target.
    if (!passMaterial) {
        RenderCameraInto(camera, fbo, vp);
        return;
    }
    // The camera draws into a picture of its viewport's size, which the pass then draws into
    // the real target through its material.
    if (!scratch_) {
        // One scratch texture serves all cameras with a pass; cameras with different viewport
        // sizes make it resize each time they alternate.
        scratch_ = std::make_unique<RenderTexture>(vp.w, vp.h);
    } else if (scratch_->width() != vp.w || scratch_->height() != vp.h) {
        scratch_->Resize(vp.w, vp.h);
    }
    const GLuint scratchFbo = res_.Framebuffer(*scratch_);
    // Without a scratch target the picture is still drawn, just without its pass.
    if (!scratchFbo) {
        RenderCameraInto(camera, fbo, vp);
        return;
    }
    // The scratch texture holds the viewport alone, so the camera draws at its origin; the
    // viewport set below puts the result back at vp.x, vp.y.
    RenderCameraInto(camera, scratchFbo, {0, 0, vp.w, vp.h});
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(vp.x, vp.y, vp.w, vp.h);
    DrawImagePass(*passMaterial, *scratch_);
}

void GlRenderer::RenderCameraInto(Camera& camera, GLuint fbo, Viewport vp) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(vp.x, vp.y, vp.w, vp.h);
    const Mat4 viewProj = camera.viewProjectionMatrix();
    // Clears stay inside the camera's viewport.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x, vp.y, vp.w, vp.h);
    // glClear leaves depth untouched while the depth mask is off.
    glDepthMask(GL_TRUE);
    const Color& bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    switch (camera.clearFlags) {
    case CameraClearFlags::SolidColor:
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Skybox:
        // Colour is cleared here too, so the background colour shows when there is no sky material
        // or its program failed.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawSky(camera, viewProj);
        break;
    case CameraClearFlags::Depth:
        // The colours of earlier cameras stay and this camera's objects are drawn over them,
        // whatever their depth was.
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Nothing:
        break;
    }
    glDisable(GL_SCISSOR_TEST);
    DrawQueue(camera, viewProj);
}

void GlRenderer::DrawSky(const Camera& camera, const Mat4& viewProj) {
    const Material* sky = RenderSettings::skybox.get();
    if (!sky || !sky->shader()) {
        return;
    }
    // Orthographic views read the gradient straight up the screen, which the software
    // renderer draws far faster without the per-pixel ray of perspective views.
    const Shader& shader =
        camera.orthographic ? sky->shader()->Variant("QV_ORTHOGRAPHIC") : *sky->shader();
    const GlProgram* p = res_.Program(shader);
    if (!p) {
        return;
    }
    glUseProgram(p->id);
    // A location of -1 means the program does not use the uniform, which also spares the matrix
    // inversion. The inverse takes clip-space positions back to world space.
    if (p->invViewProj >= 0) {
        const Mat4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(p->invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    }
    if (p->orthographic >= 0) {
        glUniform1f(p->orthographic, camera.orthographic ? 1.0f : 0.0f);
    }
    res_.Apply(*p, sky);
    glDisable(GL_DEPTH_TEST);
    // The sky writes no depth, so everything drawn after it passes against the cleared depth and
    // covers it.
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVao_);
    // No vertex buffer is involved: the vertex shader has to derive the three positions itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glDepthMask(GL_TRUE);
}

// Uploads the instances of all batches in one go, then draws each batch from its own range of that
// buffer. Batches whose shader, indices or program are missing are skipped without affecting the
// others.
void GlRenderer::DrawQueue(const Camera& camera, const Mat4& viewProj) {
    queue_.Build(camera);
    const auto& instances = queue_.instances();
    if (instances.empty()) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, res_.instanceBuffer());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)),
                 instances.data(), GL_STREAM_DRAW);
    // The state is set in full because the sky, an image pass or the UI may have left it
    // otherwise.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    bool blending = false;
    const GlProgram* current = nullptr;
    for (const DrawBatch& b : queue_.batches()) {
        if (!b.material->shader() || b.mesh->indices.empty()) {
            continue;
        }
        const GlProgram* p = res_.Program(*b.material->shader());
        if (!p) {
            continue; // its compile error was logged once
        }
        // Blending is switched on once and stays on to the end of the loop, so the queue must put
        // opaque batches before transparent ones; an opaque batch after them would be blended and
        // write no depth.
        if (b.transparent && !blending) {
            blending = true;
            glEnable(GL_BLEND);
            // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 *
            // 0.5 = 0.75, where the colour factors would give 0.5. Capture keeps this alpha.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        // Uniforms belong to a program and the matrix is the same for the whole camera, so it is
        // sent when the program changes. `current` starts null in each call, so the next camera
        // sends its own.
        if (p != current) {
            current = p;
            glUseProgram(p->id);
            if (p->viewProj >= 0) {
                glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
            }
            if (p->orthographic >= 0) {
                glUniform1f(p->orthographic, camera.orthographic ? 1.0f : 0.0f);
            }
        }
        res_.Apply(*p, b.material, b.mainTexture);
        res_.BindMesh(*b.mesh);
        // The batch's first instance is chosen by moving the instance attributes' offset.
        // Attribute pointers are recorded in the bound vertex array, so this has to follow
        // BindMesh.
        res_.PointInstances(static_cast<size_t>(b.firstInstance) * sizeof(InstanceData));
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.mesh->indices.size()),
                                GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.instanceCount));
        ++drawCalls_;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws over the framebuffer and viewport that the caller has bound. Without a usable shader it
// returns and leaves the target as it was.
void GlRenderer::DrawImagePass(const Material& material, const RenderTexture& source) {
    if (!material.shader()) {
        return;
    }
    const GlProgram* p = res_.Program(*material.shader());
    if (!p) {
        return;
    }
    glUseProgram(p->id);
    res_.Apply(*p, &material, nullptr, &source);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
}

// `width` and `height` are in the UI's layout units; multiplied by `scale` they give pixels.
void GlRenderer::DrawUi(int width, int height, int scale) {
    const auto lists = UiDrawLists::Sorted();
    if (lists.empty()) {
        return;
    }
    auto shader = RenderResources::GetShader("ui");
    const GlProgram* p = shader ? res_.Program(*shader) : nullptr;
    if (!p) {
        return;
    }
    glUseProgram(p->id);
    if (p->screen >= 0) {
        glUniform2f(p->screen, static_cast<float>(width), static_cast<float>(height));
    }
    // The last camera may have left its own texture and viewport bound.
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    glViewport(0, 0, width * scale, height * scale);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(uiVao_);
    // Finds the texture unit that _MainTex reads from; if the program has no such uniform, unit 0
    // is used below.
    GLint sampler = -1;
    for (const auto& u : p->uniforms) {
        if (u.name == "_MainTex") {
            sampler = u.unit;
        }
    }
    for (const UiDrawList* list : lists) {
        if (list->vertices.empty() || list->indices.empty()) {
            continue;
        }
        // An index past the vertices would have the driver read outside the buffer.
        const uint32_t maxIndex = *std::max_element(list->indices.begin(), list->indices.end());
        // Four vertices allow indices 0 to 3; a single index of 4 drops the whole list.
        if (maxIndex >= list->vertices.size()) {
            continue;
        }
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->vertices.size() * sizeof(UiVertex)),
                     list->vertices.data(), GL_STREAM_DRAW);
        // The index buffer needs no bind here because it comes with uiVao_; the vertex buffer's
        // binding point is not part of a vertex array, hence the bind above.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->indices.size() * sizeof(uint32_t)),
                     list->indices.data(), GL_STREAM_DRAW);
        for (const UiDrawCommand& cmd : list->commands) {
            // The sum is made in size_t so that large values do not wrap round and pass. A command
            // with first index 6 and count 6 needs at least 12 indices.
            if (cmd.indexCount == 0 ||
                static_cast<size_t>(cmd.firstIndex) + cmd.indexCount > list->indices.size()) {
                continue;
            }
            // A render texture wins over a plain one. The lookup comes before the unit is
            // selected, since an upload may bind textures itself; a name of 0 falls back to white.
            const GLuint tex = cmd.renderTexture ? res_.TargetTexture(*cmd.renderTexture)
                               : cmd.texture     ? res_.Texture(*cmd.texture)
                                                 : res_.WhiteTexture();
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(std::max(sampler, 0)));
            glBindTexture(GL_TEXTURE_2D, tex ? tex : res_.WhiteTexture());
            if (cmd.clip) {
                glEnable(GL_SCISSOR_TEST);
                const float k = static_cast<float>(scale);
                // GL measures the scissor box from the bottom left in pixels: at scale 2, a clip
                // of 10, 20, 100, 50 becomes 20, 40, 200, 100. A negative size would be a GL error
                // and leave the previous box in force, so it becomes 0.
                glScissor(static_cast<GLint>(cmd.clipRect.x * k),
                          static_cast<GLint>(cmd.clipRect.y * k),
                          std::max(static_cast<GLsizei>(cmd.clipRect.z * k), 0),
                          std::max(static_cast<GLsizei>(cmd.clipRect.w * k), 0));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                           Offset(static_cast<size_t>(cmd.firstIndex) * sizeof(uint32_t)));
            ++drawCalls_;
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
}

// The size of `into` on entry decides the size of the picture.
bool GlRenderer::Capture(Camera& camera, Texture2D& into, std::string* error) {
    if (into.width() <= 0 || into.height() <= 0) {
        if (error) {
            *error = "the picture has no pixels";
        }
        return false;
    }
    RenderTexture target(into.width(), into.height());
    if (!res_.Framebuffer(target)) {
        if (error) {
            *error = "no off-screen target of that size";
        }
        return false;
    }
    RenderTexture* saved = camera.targetTexture;
    // With a target texture set, RenderCamera ignores target_, so no screen state needs saving
    // here. The pointer must be put back before `target` goes out of scope.
    camera.targetTexture = &target;
    RenderCamera(camera);
    camera.targetTexture = saved;
    // Alpha is kept, so a camera with a transparent background gives a transparent picture.
    ReadPixels(target.nativeFramebuffer, into.width(), into.height(), into, false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

bool GlRenderer::CaptureScreen(int supersize, Texture2D& into, std::string* error) {
    auto fail = [error](std::string why) {
        if (error) {
            *error = std::move(why);
        }
        return false;
    };
    if (supersize < 1) {
        return fail("supersize must be at least 1");
    }
    const int screenW = Device::screenWidth(), screenH = Device::screenHeight();
    const float dpi = Device::dpi();
    // At supersize 4, a 1920x1080 screen gives 7680x4320, which is checked against the driver's
    // limit before anything is created.
    const long w = static_cast<long>(screenW) * supersize,
               h = static_cast<long>(screenH) * supersize;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (w > maxSize || h > maxSize) {
        return fail("a picture of " + std::to_string(w) + "x" + std::to_string(h) +
                    " is larger than the graphics driver allows (" + std::to_string(maxSize) + ")");
    }
    RenderTexture target(static_cast<int>(w), static_cast<int>(h));
    const GLuint fbo = res_.Framebuffer(target);
    if (!fbo) {
        return fail("no off-screen target of that size");
    }
    // For this one picture the big target is the screen: cameras fill it at its size, the UI
    // keeps the layout it has for the real screen and is drawn scaled up.
    const GLuint savedTarget = target_;
    const int savedW = targetW_, savedH = targetH_;
    // The larger screen size must hold for the whole of DrawInto and be undone right after, before
    // other code asks for it.
    Device::SetScreen(static_cast<int>(w), static_cast<int>(h), dpi);
    DrawInto(fbo, static_cast<int>(w), static_cast<int>(h), supersize);
    Device::SetScreen(screenW, screenH, dpi);
    ReadPixels(fbo, static_cast<int>(w), static_cast<int>(h), into, true);
    target_ = savedTarget;
    targetW_ = savedW;
    targetH_ = savedH;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

// Gives the last frame at the size it was drawn, whatever the window's size is now. False until a
// first frame has been drawn.
bool GlRenderer::ReadScreen(Texture2D& into) {
    if (!drawn_) {
        return false;
    }
    if (!frameOffScreen_) {
        // The window's copy is gone once shown; the same frame is drawn again off screen.
        Draw(frameW_, frameH_, true);
        // A second call before the next frame then reads the same pixels without drawing. The
        // redraw above uses the cameras and UI as they are now, so changes made since the frame
        // show in it.
        frameOffScreen_ = true;
    }
    ReadPixels(screenFbo_, screenW_, screenH_, into, true);
    return true;
}

} // namespace qv
