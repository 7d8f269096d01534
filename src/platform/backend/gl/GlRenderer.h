#pragma once
// Draws a frame with OpenGL: every enabled camera in depth order into its target (the window or
// a render texture) with its clear, sky, batched geometry and image pass, then the UI draw lists
// in screen pixels. While a camera of the window has a full-screen pass, the frame is drawn into
// an off-screen screen picture and copied to the window; otherwise straight into the window.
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

    // Draws everything for a window of width x height pixels.
    void RenderFrame(int width, int height);
    // Renders one camera into `into` at the picture's size and reads it back (alpha kept).
    bool Capture(Camera& camera, Texture2D& into, std::string* error);
    // Draws the whole frame again off screen at `supersize` times the screen's size and reads it
    // back opaque; the UI keeps its layout, only with more pixels.
    bool CaptureScreen(int supersize, Texture2D& into, std::string* error);
    // The last frame drawn, opaque; false when none was drawn yet. A frame that went straight to
    // the window is drawn once more off screen to be read.
    bool ReadScreen(Texture2D& into);
    // Batches and instances drawn by the last frame, for tests and benchmarks.
    int lastDrawCalls() const { return drawCalls_; }

private:
    struct Viewport {
        int x, y, w, h;
    };
    // Whether a camera of the window has a full-screen pass this frame.
    bool NeedsScreenPicture() const;
    // Clears the target (the screen picture or the window) and draws every camera and the UI.
    void Draw(int width, int height, bool offScreen);
    // Clears `fbo` and draws every camera at width x height pixels, then the UI laid out for a
    // screen `scale` times smaller and drawn `scale` times as large.
    void DrawInto(GLuint fbo, int width, int height, int scale);
    // Starts decoding, on a worker, the pictures this frame draws that are not decoded yet,
    // while the driver prepares the first draws.
    void DecodePicturesAhead();
    void RenderCamera(Camera& camera);
    void RenderCameraInto(Camera& camera, GLuint fbo, Viewport vp);
    void DrawQueue(const Camera& camera, const Mat4& viewProj);
    void DrawSky(const Camera& camera, const Mat4& viewProj);
    void DrawImagePass(const Material& material, const RenderTexture& source);
    void DrawUi(int width, int height, int scale = 1);
    void EnsureScreen(int width, int height);

    GlResources& res_;
    RenderQueue queue_;
    GLuint screenFbo_ = 0, screenColor_ = 0, screenDepth_ = 0;
    int screenW_ = 0, screenH_ = 0;
    GLuint target_ = 0; // of the frame being drawn: the screen picture or the window (0)
    int targetW_ = 0, targetH_ = 0;
    int frameW_ = 0, frameH_ = 0; // of the last frame
    bool frameOffScreen_ = false;
    bool drawn_ = false;
    uint64_t decodedOnTheSpot_ = 0; // the resources' count when pictures were last looked ahead
    GLuint emptyVao_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    std::unique_ptr<RenderTexture> scratch_; // a camera's picture before its image pass
    int drawCalls_ = 0;
};

} // namespace qv
