#pragma once
// The window and renderer behind a run. The OpenGL backend opens an SDL window and draws every
// camera and then the UI; the null backend (headless runs, tests) draws nothing. Both follow
// the same frame: PollEvents before the frame, RenderFrame in the frame's render phase.
#include <memory>
#include <string>

namespace qv {

class Camera;
class Texture2D;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false; // borderless full-screen window at the display's native size
    bool exclusive = false;  // with fullscreen: a real full-screen mode at the native size
    bool vsync = true;
    int frameCap = 0; // frames per second at most when vsync is off; 0 for none
    std::string title = "Quillvane";
};

class RenderBackend {
public:
    RenderBackend();
    virtual ~RenderBackend();
    RenderBackend(const RenderBackend&) = delete;
    RenderBackend& operator=(const RenderBackend&) = delete;

    // The backend of this run (the last one made and not yet destroyed), or null.
    static RenderBackend* current() { return current_; }

    // Window and input events: injects keys, pointer and touches into Input, follows resizes
    // (Device screen size), and notes a close request.
    virtual void PollEvents() = 0;
    // Draws all enabled cameras in depth order, then the UI, then presents.
    virtual void RenderFrame() = 0;
    // Writes the last drawn frame as PNG; false with a reason when it cannot.
    virtual bool Screenshot(const std::string& pngPath, std::string* error) = 0;
    virtual bool closeRequested() const = 0;
    virtual bool headless() const = 0;
    // Renders `camera` now, off screen, into `into` at the picture's size (its target and its
    // image pass as usual, the UI not), and leaves the camera as it was. The null backend
    // draws no geometry: the picture holds only what the camera clears to.
    virtual bool Capture(Camera& camera, Texture2D& into, std::string* error) = 0;
    // Renders the whole frame (every camera, then the UI) off screen at `supersize` times the
    // screen's resolution into `into`, opaque as the window shows it. The null backend fills a
    // picture of that size with what the main camera clears to.
    virtual bool CaptureScreen(int supersize, Texture2D& into, std::string* error) = 0;

private:
    static inline RenderBackend* current_ = nullptr;
};

// Draws nothing; screen size from the options.
std::unique_ptr<RenderBackend> CreateNullRenderBackend(const WindowOptions& options);
// Defined by the OpenGL backend (qv_platform_backend); null with a reason when no window opens.
std::unique_ptr<RenderBackend> CreateGlRenderBackend(const WindowOptions& options,
                                                     std::string* error);

} // namespace qv
