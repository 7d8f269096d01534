/*
 * Owns the SDL window, its OpenGL context and the controllers, and keeps Device and Application
 * informed about them. Open builds everything in order and hands back a finished window or null;
 * after that the caller alternates PollEvents, which routes events and refreshes sizes, with
 * Present, which swaps and paces. The first Present also allows the next PollEvents to start the
 * controllers. Full-screen requests from Application reach the window through the static current_.
 */
#include "platform/backend/window/SdlWindow.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace qv {

namespace {

void ReadDisplayModes(int display) {
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(display, &desktop) == 0) {
        Device::SetNativeResolution({desktop.w, desktop.h, desktop.refresh_rate});
    }
    std::vector<Resolution> modes;
    // SDL can list one size and rate several times with different pixel formats, which a
    // Resolution cannot tell apart; the set lets only the first through.
    std::set<std::tuple<int, int, int>> seen;
    for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(display, i, &m) == 0 &&
            seen.insert({m.w, m.h, m.refresh_rate}).second) {
            modes.push_back({m.w, m.h, m.refresh_rate});
        }
    }
    // Smallest first, as players read a list of sizes.
    std::sort(modes.begin(), modes.end(), [](const Resolution& a, const Resolution& b) {
        // Width decides first, then height, then refresh rate, so 1280x720 at 60 comes before
        // 1280x720 at 144.
        return std::tie(a.width, a.height, a.refreshRate) <
               std::tie(b.width, b.height, b.refreshRate);
    });
    Device::SetFullScreenModes(std::move(modes));
}

} // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& o, std::string* error) {
    // The return value is built before Open's locals are destroyed, so SDL_GetError is read before
    // the half-built window's destructor makes further SDL calls.
    auto fail = [&](const std::string& why) {
        if (error) {
            *error = why + ": " + SDL_GetError();
        }
        return nullptr;
    };
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fail("SDL could not start its video");
    }
    // Created only after the video init succeeded, because the destructor always quits that
    // subsystem. From here on each early return cleans up through this pointer, whatever has been
    // made so far.
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) {
        flags |= o.exclusive ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    w->exclusive_ = o.exclusive;
    const int display = 0;
    ReadDisplayModes(display);
    const Resolution native = Device::nativeResolution();
    // Full screen takes the native size just read into Device; the requested size is the fallback
    // when that is unknown.
    const int width = o.fullscreen && native.width > 0 ? native.width : o.width;
    const int height = o.fullscreen && native.height > 0 ? native.height : o.height;
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, flags);
    if (!w->window_) {
        return fail("the window could not be opened");
    }
    if (o.fullscreen && o.exclusive) {
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(display, &mode) == 0) {
            SDL_SetWindowDisplayMode(w->window_, &mode);
        }
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        return fail("no OpenGL 3.3 core context");
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);

    // Adaptive vsync first, then plain vsync; without either the frame cap keeps the pace.
    if (o.vsync) {
        // SDL_GL_SetSwapInterval returns non-zero when an interval is not supported, so the second
        // call runs only if adaptive vsync was refused.
        w->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
        if (!w->vsync_) {
            Log::Warning("vsync is not available; frames are capped instead");
        }
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    // An explicit cap wins, even with vsync on. If vsync was wanted but refused, the display's
    // rate is used, such as 144, or 60 when it is unknown. Otherwise 0 means no cap.
    w->capFps_ = o.frameCap > 0            ? o.frameCap
                 : (o.vsync && !w->vsync_) ? (native.refreshRate > 0 ? native.refreshRate : 60)
                                           : 0;
    w->lastPresent_ = SDL_GetPerformanceCounter();
    Input::SetTouchSupport(SDL_GetNumTouchDevices() > 0, SDL_GetNumTouchDevices() > 0);
    w->UpdateSizes();
    // current_ is set after this call, so FullScreenHandler cannot reach the new window while the
    // starting state is being recorded.
    Application::SetFullScreen(o.fullscreen);
    current_ = w.get();
    Application::SetFullScreenHandler(&SdlWindow::FullScreenHandler);
    return w;
}

// Tears down in reverse order: controllers while SDL is still running, then the context, then the
// window it was made for. The handler is removed only if this window is still current_, so that a
// newer window keeps its own.
SdlWindow::~SdlWindow() {
    gamepads_.reset();
    if (current_ == this) {
        current_ = nullptr;
        Application::SetFullScreenHandler(nullptr);
    }
    if (context_) {
        SDL_GL_DeleteContext(context_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::FullScreenHandler(bool on) {
    if (current_) {
        current_->SetFullScreen(on);
    }
}

void SdlWindow::SetFullScreen(bool on) {
    const Uint32 mode =
        on ? (exclusive_ ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP) : 0;
    if (SDL_SetWindowFullscreen(window_, mode) != 0) {
        Log::Warning(std::string("full screen could not be switched: ") + SDL_GetError());
    }
    // The sizes are read back even after a failed switch, so Device follows what the window really
    // is and not what was asked for.
    UpdateSizes();
}

void SdlWindow::UpdateSizes() {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    // The minimum of 1 keeps later divisions by these sizes valid when SDL reports zero.
    dw = std::max(dw, 1);
    dh = std::max(dh, 1);
    scale_.window = Vec2(static_cast<float>(std::max(ww, 1)), static_cast<float>(std::max(wh, 1)));
    scale_.drawable = Vec2(static_cast<float>(dw), static_cast<float>(dh));
    if (dw != drawW_ || dh != drawH_) {
        drawW_ = dw;
        drawH_ = dh;
        float ddpi = 0.0f;
        const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
        if (SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0 || ddpi <= 0.0f) {
            // Without a usable DPI the density is estimated from 96: an 800 wide window with a
            // 1600 wide drawable gives 192.
            ddpi = 96.0f * scale_.drawable.x / scale_.window.x;
        }
        Device::SetScreen(dw, dh, ddpi);
    }
}

void SdlWindow::PollEvents() {
    // Controllers are looked for once the first frame is out (it can take a moment); the ones
    // already plugged in arrive with this poll.
    if (presented_ && !gamepads_) {
        gamepads_ = std::make_unique<SdlGamepads>();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Controller events stop here; the rest go on to Input. closeRequested_ is only ever set,
        // so a close request stays visible after this poll.
        if (gamepads_ && gamepads_->Handle(e)) {
            continue;
        }
        if (InjectSdlEvent(e, scale_)) {
            closeRequested_ = true;
        }
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
            // For this event data1 is the index of the display the window has moved to.
            ReadDisplayModes(e.window.data1);
        }
    }
    // Every frame, not only on resize events: a move to a screen of another density changes
    // the drawable without a size event.
    UpdateSizes();
}

void SdlWindow::Present() {
    SDL_GL_SwapWindow(window_);
    presented_ = true;
    if (capFps_ <= 0) {
        return;
    }
    const Uint64 freq = SDL_GetPerformanceFrequency();
    // Times are in performance counter ticks: at 10,000,000 ticks a second a cap of 60 makes a
    // frame 166,666 ticks.
    const Uint64 frame = freq / static_cast<Uint64>(capFps_);
    const Uint64 due = lastPresent_ + frame;
    Uint64 now = SDL_GetPerformanceCounter();
    if (now < due) {
        // Rounds down to whole milliseconds, so the wait may end slightly before due. Storing the
        // later of due and now keeps those fractions from shortening the following frames.
        SDL_Delay(static_cast<Uint32>((due - now) * 1000 / freq));
        now = SDL_GetPerformanceCounter();
    }
    // A late frame does not make the next ones hurry.
    lastPresent_ = now > due + frame ? now : std::max(due, now);
}

} // namespace qv
