#pragma once
// The game's SDL window with its OpenGL 3.3 core context: windowed, a borderless full-screen
// window or a real full-screen mode at the display's native resolution; vsync when the driver
// gives it (adaptive first), else a frame cap; follows resizes and high-DPI drawables into
// Device, and feeds events to Input.
#include "platform/backend/window/SdlGamepads.h"
#include "platform/backend/window/SdlInput.h"
#include "platform/render/RenderBackend.h"

#include <SDL.h>
#include <memory>
#include <string>

namespace qv {

class SdlWindow {
public:
    // Null with a reason when SDL video, the window or the context cannot be had.
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string* error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Delivers this frame's events to Input and notes resizes and close requests.
    void PollEvents();
    // Shows the drawn frame, then waits out the frame cap if there is one.
    void Present();
    void SetFullScreen(bool on);

    bool closeRequested() const { return closeRequested_; }
    int drawableWidth() const { return drawW_; }
    int drawableHeight() const { return drawH_; }
    bool vsync() const { return vsync_; }
    int frameCap() const { return capFps_; }
    SDL_Window* handle() const { return window_; }

private:
    SdlWindow() = default;
    void UpdateSizes();
    static void FullScreenHandler(bool on);

    static inline SdlWindow* current_ = nullptr; // the target of Application::SetFullScreen
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool exclusive_ = false;
    bool closeRequested_ = false;
    bool vsync_ = false;
    int capFps_ = 0;
    Uint64 lastPresent_ = 0;
    int drawW_ = 0, drawH_ = 0;
    SdlScreenScale scale_;
    bool presented_ = false;
    // Opened by the first poll after a frame was shown: looking for controllers takes a moment.
    std::unique_ptr<SdlGamepads> gamepads_;
};

} // namespace qv
