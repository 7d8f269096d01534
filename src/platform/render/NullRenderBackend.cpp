/*
 * Keeps track of the current backend for every backend type, and supplies the one for headless
 * runs. That one reports the asked window size to Device and answers captures with a single flat
 * colour, so code that reads the screen size or takes pictures works without a window.
 */
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Texture2D.h"

namespace qv {

RenderBackend::RenderBackend() {
    current_ = this;
}

// Only the current backend clears the pointer. If A and then B are made, destroying A leaves B
// current; destroying B first leaves null, not A.
RenderBackend::~RenderBackend() {
    if (current_ == this) {
        current_ = nullptr;
    }
}

namespace {

// Headless runs: a screen of the asked size that nobody sees.
class NullRenderBackend final : public RenderBackend {
public:
    explicit NullRenderBackend(const WindowOptions& o) {
        Device::SetScreen(o.width, o.height, 96.0f);
        Device::SetNativeResolution({o.width, o.height, 60});
    }
    void PollEvents() override {}
    void RenderFrame() override {}
    bool Screenshot(const std::string&, std::string* error) override {
        if (error) {
            *error = "headless runs draw nothing; take screenshots in a window";
        }
        return false;
    }
    bool closeRequested() const override { return false; }
    bool headless() const override { return true; }
    bool Capture(Camera& camera, Texture2D& into, std::string*) override {
        // Other clear flags give transparent black. The picture keeps the size it came with.
        const bool clears = camera.clearFlags == CameraClearFlags::SolidColor ||
                            camera.clearFlags == CameraClearFlags::Skybox;
        const Color c = clears ? camera.backgroundColor : Color(0.0f);
        into = Texture2D(into.width(), into.height(), c);
        return true;
    }
    bool CaptureScreen(int supersize, Texture2D& into, std::string* error) override {
        if (supersize < 1) {
            if (error) {
                *error = "supersize must be at least 1";
            }
            return false;
        }
        // Opaque black stands when there is no main camera; otherwise alpha is forced to 1. A 1280
        // x 720 screen at supersize 2 gives 2560 x 1440.
        Color c(0.0f, 0.0f, 0.0f, 1.0f);
        if (const Camera* cam = Camera::main()) {
            c = Color(Vec3(cam->backgroundColor), 1.0f);
        }
        into = Texture2D(Device::screenWidth() * supersize, Device::screenHeight() * supersize, c);
        return true;
    }
};

} // namespace

std::unique_ptr<RenderBackend> CreateNullRenderBackend(const WindowOptions& options) {
    return std::make_unique<NullRenderBackend>(options);
}

} // namespace qv
