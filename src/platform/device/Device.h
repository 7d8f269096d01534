#pragma once
// Device and application queries: what the machine is, the screen, the version, quitting,
// opening links and the clock. Backends fill in what only they know (the GPU, the screen).
#include "platform/core/Math.h"

#include <string>
#include <vector>

namespace qv {

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
};

// What the graphics driver offers; the renderer fills it in, a headless run keeps the defaults.
struct GraphicsCaps {
    std::string version = "none"; // the API and driver version ("OpenGL 3.3 (Core Profile) ...")
    int shaderLevel = 0;          // shading language version times ten (3.30 -> 33)
    bool computeShaders = false;
    int renderTargets = 0; // simultaneous colour targets
    bool textures3D = false;
    bool shadows = false; // depth textures that can be compared
};

struct DateTime {
    int year, month, day, hour, minute, second;
    std::string ToString() const; // "2026-12-23 14:05:09"
};

class Device {
public:
    static std::string deviceModel();
    static std::string deviceType(); // "Desktop" or "Handheld"
    static std::string operatingSystem();
    static int systemMemorySize(); // MiB
    static std::string processorType();
    static int processorCount();
    static std::string graphicsDeviceName() { return gpuName_; }
    static int graphicsMemorySize() { return gpuMemory_; }
    static int maxTextureSize() { return maxTexture_; }
    static void SetGraphics(std::string name, int memoryMiB, int maxTexture);
    static const GraphicsCaps& graphicsCaps() { return caps_; }
    static void SetGraphicsCaps(GraphicsCaps caps) { caps_ = std::move(caps); }
    // Motion sensors the system reports (SDL's sensor list).
    static bool supportsGyroscope();
    static bool supportsAccelerometer();
    // The run-time platform's name ("Linux", "Windows", ...).
    static std::string platformName();

    static int screenWidth() { return screenWidth_; }
    static int screenHeight() { return screenHeight_; }
    static float dpi() { return dpi_; }
    // x, y (from the bottom left), width, height in pixels: where nothing covers the screen.
    // The whole screen unless a backend reported an area or insets were set.
    static Vec4 safeArea();
    static void SetScreen(int width, int height, float dpi);
    static void SetSafeArea(Vec4 area) { safeArea_ = area; }
    // Pixels covered at each edge (a notch, rounded corners); they follow the screen's size.
    static void SetSafeAreaInsets(float left, float top, float right, float bottom) {
        insets_ = Vec4(left, top, right, bottom);
    }
    static Resolution nativeResolution() { return native_; }
    static void SetNativeResolution(Resolution r) { native_ = r; }
    static const std::vector<Resolution>& fullScreenModes() { return modes_; }
    static void SetFullScreenModes(std::vector<Resolution> m) { modes_ = std::move(m); }

    static bool isMobile() { return mobile_; }
    static void SetMobile(bool m) { mobile_ = m; }
    static bool isEditor() { return editor_; }
    static void SetEditor(bool e) { editor_ = e; }
    // Preferred locales of the system, best first ("de-DE", "en").
    static std::vector<std::string> preferredLocales();

    static DateTime Now();
    static DateTime UtcNow();

private:
    static inline std::string gpuName_ = "none";
    static inline int gpuMemory_ = 0;
    static inline int maxTexture_ = 0;
    static inline GraphicsCaps caps_;
    static inline int screenWidth_ = 1280;
    static inline int screenHeight_ = 720;
    static inline float dpi_ = 96.0f;
    static inline Vec4 safeArea_{-1.0f};
    static inline Vec4 insets_{0.0f}; // left, top, right, bottom
    static inline Resolution native_{1280, 720, 60};
    static inline std::vector<Resolution> modes_;
    static inline bool mobile_ = false;
    static inline bool editor_ = false;
};

class Application {
public:
    static std::string version();
    static void Quit();
    // Opens a web link in the user's browser; only http and https links are opened.
    static bool OpenURL(const std::string& url);
    static bool fullScreen() { return fullScreen_; }
    static void SetFullScreen(bool on);
    // Set by the window backend to carry full-screen changes out.
    static void SetFullScreenHandler(void (*fn)(bool)) { fullScreenHandler_ = fn; }

private:
    static inline bool fullScreen_ = false;
    static inline void (*fullScreenHandler_)(bool) = nullptr;
};

} // namespace qv
