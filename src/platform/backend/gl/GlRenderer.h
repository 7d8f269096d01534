#pragma once
// Draws a frame with OpenGL: every enabled camera in depth order into its target (the screen
// picture or a render texture) with its clear, sky, batched geometry and image pass, then the
// UI draw lists in screen pixels, then shows the screen picture in the window. The screen
// picture is kept off screen so the last frame can still be read for screenshots.
#include "platform/backend/gl/GlResources.h"
#include "platform/render/RenderQueue.h"

#include <memory>
#include <string>

namespace qv {

class Camera;
class RenderTexture;
class Texture2D;

class GlRenderer {
public:
    explicit GlRenderer(GlResources& resources);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Draws everything into the screen picture of width x height pixels and copies it to the
    // window's framebuffer.
    void RenderFrame(int width, int height);
    // Renders one camera into `into` at the picture's size and reads it back (alpha kept).
    bool Capture(Camera& camera, Texture2D& into, std::string* error);
    // Draws the whole frame again off screen at `supersize` times the screen picture's size and
    // reads it back opaque; the UI keeps its layout, only with more pixels.
    bool CaptureScreen(int supersize, Texture2D& into, std::string* error);
    // The last frame drawn, opaque; false when none was drawn yet.
    bool ReadScreen(Texture2D& into) const;
    // Batches and instances drawn by the last frame, for tests and benchmarks.
    int lastDrawCalls() const { return drawCalls_; }

private:
    struct Viewport {
        int x, y, w, h;
    };
    // Clears the screen picture and draws every enabled camera into it, in depth order.
    void DrawCameras();
    void RenderCamera(Camera& camera);
    void RenderCameraInto(Camera& camera, GLuint fbo, Viewport vp);
    void DrawQueue(const Camera& camera, const Mat4& viewProj);
    void DrawSky(const Camera& camera, const Mat4& viewProj);
    void DrawImagePass(const Material& material, const RenderTexture& source);
    // The UI laid out for width x height screen pixels, drawn `scale` times as large.
    void DrawUi(int width, int height, int scale = 1);
    void EnsureScreen(int width, int height);

    GlResources& res_;
    RenderQueue queue_;
    GLuint screenFbo_ = 0, screenColor_ = 0, screenDepth_ = 0;
    int screenW_ = 0, screenH_ = 0;
    bool drawn_ = false;
    GLuint emptyVao_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    std::unique_ptr<RenderTexture> scratch_; // a camera's picture before its image pass
    int drawCalls_ = 0;
};

} // namespace qv
