/*
 * Answers hardware queries from SDL, uname, the C clock and files under /sys and /proc, and screen
 * and graphics queries from static values that backends set. The hardware queries do their work
 * again on every call, so a caller that asks often pays for a file read or a sensor scan each
 * time. Application hands quitting to the current engine and full-screen changes to a handler, and
 * does without either when none is set.
 */
#include "platform/device/Device.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Version.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sys/utsname.h>

namespace qv {

std::string DateTime::ToString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                  second);
    return buf;
}

// A missing, unreadable or empty product name falls back to "PC".
std::string Device::deviceModel() {
    std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
    std::string model;
    if (in && std::getline(in, model) && !model.empty()) {
        return model;
    }
    return "PC";
}

std::string Device::deviceType() {
    return mobile_ ? "Handheld" : "Desktop";
}

// Joins the platform and the kernel release, as in "Linux 6.1.0"; if uname fails, the platform
// stands alone.
std::string Device::operatingSystem() {
    utsname u{};
    if (uname(&u) == 0) {
        return std::string(SDL_GetPlatform()) + " " + u.release;
    }
    return SDL_GetPlatform();
}

int Device::systemMemorySize() {
    return SDL_GetSystemRAM();
}

std::string Device::processorType() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        // The first match is enough, since the file repeats this line for each logical processor.
        if (line.rfind("model name", 0) == 0) {
            auto colon = line.find(':');
            return colon == std::string::npos ? line : line.substr(colon + 2);
        }
    }
    return "unknown";
}

int Device::processorCount() {
    return SDL_GetCPUCount();
}

void Device::SetGraphics(std::string name, int memoryMiB, int maxTexture) {
    gpuName_ = std::move(name);
    gpuMemory_ = memoryMiB;
    maxTexture_ = maxTexture;
}

namespace {
bool HasSensor(SDL_SensorType type) {
    // The sensor list needs its subsystem; it is taken down again when only this asked for it.
    const bool wasUp = SDL_WasInit(SDL_INIT_SENSOR) != 0;
    // SDL returns 0 on success. Without the subsystem there is no list to read, so the sensor
    // counts as absent.
    if (!wasUp && SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
        return false;
    }
    bool found = false;
    for (int i = 0; i < SDL_NumSensors() && !found; ++i) {
        found = SDL_SensorGetDeviceType(i) == type;
    }
    if (!wasUp) {
        SDL_QuitSubSystem(SDL_INIT_SENSOR);
    }
    return found;
}
} // namespace

bool Device::supportsGyroscope() {
    return HasSensor(SDL_SENSOR_GYRO);
}

bool Device::supportsAccelerometer() {
    return HasSensor(SDL_SENSOR_ACCEL);
}

std::string Device::platformName() {
    return SDL_GetPlatform();
}

void Device::SetScreen(int width, int height, float dpi) {
    screenWidth_ = width;
    screenHeight_ = height;
    dpi_ = dpi;
}

Vec4 Device::safeArea() {
    // A reported area wins over the insets. The width starts at -1, so a negative one means that
    // none was reported.
    if (safeArea_.z >= 0) {
        return safeArea_;
    }
    const float w = static_cast<float>(screenWidth_), h = static_cast<float>(screenHeight_);
    // Insets wider than the screen leave an empty area at the left or bottom, never a negative one.
    const float left = std::min(insets_.x, w), bottom = std::min(insets_.w, h);
    // A 1000 x 500 screen with insets left 50, top 20, right 30 and bottom 10 gives (50, 10, 920,
    // 470).
    return Vec4(left, bottom, std::max(w - left - insets_.z, 0.0f),
                std::max(h - bottom - insets_.y, 0.0f));
}

std::vector<std::string> Device::preferredLocales() {
    std::vector<std::string> out;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL ends the list with an entry whose language is null. The country may be null as well,
        // which leaves just "en".
        for (SDL_Locale* l = locales; l->language; ++l) {
            std::string s = l->language;
            if (l->country) {
                s += std::string("-") + l->country;
            }
            out.push_back(s);
        }
        // The list is one allocation owned by the caller; the strings were copied out above.
        SDL_free(locales);
    }
    return out;
}

namespace {
DateTime FromTm(const std::tm& t) {
    // tm counts years from 1900 and months from 0, so 126 and 11 become 2026 and 12.
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}
} // namespace

DateTime Device::Now() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    // The _r form fills the caller's tm instead of a shared static one, so threads do not
    // overwrite each other's result.
    localtime_r(&now, &t);
    return FromTm(t);
}

DateTime Device::UtcNow() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    gmtime_r(&now, &t);
    return FromTm(t);
}

std::string Application::version() {
    return QV_VERSION;
}

void Application::Quit() {
    if (Engine* e = Engine::current()) {
        e->Quit();
    }
}

bool Application::OpenURL(const std::string& url) {
    // Only web links: a link never names a local program or file to run.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        Log::Warning("refusing to open a link that is not a web address: " + url);
        return false;
    }
    // True means that SDL passed the request on, not that the page loaded.
    return SDL_OpenURL(url.c_str()) == 0;
}

void Application::SetFullScreen(bool on) {
    // Stored before the handler runs, so fullScreen() already gives the new value inside it; with
    // no handler only this flag changes.
    fullScreen_ = on;
    if (fullScreenHandler_) {
        fullScreenHandler_(on);
    }
}

} // namespace qv
