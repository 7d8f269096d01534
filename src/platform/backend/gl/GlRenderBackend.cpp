// The windowed backend: the SDL window, the OpenGL renderer and the screenshots of its frames.
#include "platform/backend/gl/GlRenderer.h"
#include "platform/backend/gl/GlResources.h"
#include "platform/backend/window/SdlWindow.h"
#include "platform/device/Device.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Texture2D.h"

#include <SDL_syswm.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

namespace qv {

namespace {

// Video memory in MiB when the driver tells; 0 when it does not.
int VideoMemoryMiB(SDL_Window* window) {
    // The extensions are asked in turn and the first one present decides, even if its answer is 0.
    // This one answers in KiB, so 8388608 is returned as 8192; a query that writes nothing leaves
    // the 0 that means "not told".
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        GLint kib = 0;
        glGetIntegerv(0x9047, &kib); // GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX
        return kib / 1024;
    }
    if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        // The driver writes four integers for this query, so the array needs all four elements
        // though the first alone is used.
        GLint info[4] = {};
        glGetIntegerv(0x87FC, info); // TEXTURE_FREE_MEMORY_ATI: free, the best it offers
        return info[0] / 1024;
    }
    SDL_SysWMinfo wm;
    // SDL reads the version in the struct to learn its layout, so it has to be filled in before
    // SDL_GetWindowWMInfo is called.
    SDL_VERSION(&wm.version);
    // wm.info is a union: its x11 member means something only under X11, so under Wayland, say,
    // the function falls through to 0.
    if (SDL_GetWindowWMInfo(window, &wm) && wm.subsystem == SDL_SYSWM_X11) {
        Display* dpy = wm.info.x11.display;
        if (epoxy_has_glx_extension(dpy, DefaultScreen(dpy), "GLX_MESA_query_renderer")) {
            unsigned int mib = 0;
            if (glXQueryCurrentRendererIntegerMESA(GLX_RENDERER_VIDEO_MEMORY_MESA, &mib)) {
                return static_cast<int>(mib);
            }
        }
    }
    return 0;
}

class GlRenderBackend final : public RenderBackend {
public:
    // GlRenderer keeps a reference to resources_ and makes GL calls in its constructor, so the
    // window passed in must already have its context current.
    explicit GlRenderBackend(std::unique_ptr<SdlWindow> window)
        : window_(std::move(window)), renderer_(resources_) {}

    void PollEvents() override { window_->PollEvents(); }

    void RenderFrame() override {
        // The size is read anew for each frame, so a resized window is drawn at its new size from
        // the next frame on.
        renderer_.RenderFrame(window_->drawableWidth(), window_->drawableHeight());
        window_->Present();
    }

    bool Screenshot(const std::string& pngPath, std::string* error) override {
        // The 1x1 size is a placeholder; ReadScreen resizes the picture to the frame it reads.
        Texture2D picture(1, 1);
        if (!renderer_.ReadScreen(picture)) {
            if (error) {
                *error = "no frame has been drawn yet";
            }
            return false;
        }
        return picture.WritePNG(pngPath, error);
    }

    bool Capture(Camera& camera, Texture2D& into, std::string* error) override {
        return renderer_.Capture(camera, into, error);
    }

    bool CaptureScreen(int supersize, Texture2D& into, std::string* error) override {
        return renderer_.CaptureScreen(supersize, into, error);
    }

    bool closeRequested() const override { return window_->closeRequested(); }
    bool headless() const override { return false; }

private:
    // Declared in this order so the GL objects go before the context that owns them.
    std::unique_ptr<SdlWindow> window_;
    GlResources resources_;
    GlRenderer renderer_;
};

} // namespace

std::unique_ptr<RenderBackend> CreateGlRenderBackend(const WindowOptions& options,
                                                     std::string* error) {
    auto window = SdlWindow::Open(options, error);
    if (!window) {
        return nullptr;
    }
    // epoxy packs the version as major * 10 + minor: 3.3 is 33, and a driver at 31 is reported as
    // "3.1". Returning here also destroys the window just opened.
    if (epoxy_gl_version() < 33) {
        if (error) {
            *error = "OpenGL 3.3 is needed; the driver offers " +
                     std::to_string(epoxy_gl_version() / 10) + "." +
                     std::to_string(epoxy_gl_version() % 10);
        }
        return nullptr;
    }
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    // glGetString returns null on an error, and a std::string must not be built from null, hence
    // the fallback here and for the version below.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Device::SetGraphics(renderer ? renderer : "unknown", VideoMemoryMiB(window->handle()),
                        maxTexture);
    GraphicsCaps caps;
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    caps.version = std::string("OpenGL ") + (version ? version : "?");
    // epoxy gives GLSL 3.30 as 330, which is stored as 33.
    caps.shaderLevel = epoxy_glsl_version() / 10;
    caps.computeShaders =
        epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_compute_shader");
    GLint drawBuffers = 0;
    glGetIntegerv(GL_MAX_DRAW_BUFFERS, &drawBuffers);
    caps.renderTargets = drawBuffers;
    caps.textures3D = true; // core since OpenGL 1.2
    caps.shadows = true;    // depth compare textures are core in 3.3
    Device::SetGraphicsCaps(std::move(caps));
    return std::make_unique<GlRenderBackend>(std::move(window));
}

} // namespace qv
