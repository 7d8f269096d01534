/*
 * Turns camera views or the whole screen into PNG files. Update reads the keys and works out the
 * size, GetPath picks a free file name, and one of the two capture functions fills a texture
 * through the render backend and passes it to Write. Failures are logged where they occur and
 * travel on as an empty path or false, so callers need not log them again.
 */
#include "presentation/Screenshotter.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Texture2D.h"
#include "platform/storage/Storage.h"

#include <cmath>

namespace qv {

namespace {

bool Write(const Texture2D& picture, const std::string& path) {
    std::string why;
    if (!picture.WritePNG(path, &why)) {
        Log::Error("Could not write screenshot " + path + ": " + why);
        return false;
    }
    return true;
}

} // namespace

void Screenshotter::Reflect(FieldVisitor& v) {
    QV_FIELD(v, resolution);
    QV_FIELD(v, supersize);
}

void Screenshotter::Start() {
    if (!Device::isEditor()) {
        SetEnabled(false);
    }
}

void Screenshotter::Update() {
    // A supersize below 1 counts as 1. Each side is rounded to whole pixels before it is
    // multiplied: 1920 by 1080 with supersize 2 gives 3840 by 2160.
    const int factor = std::max(supersize, 1);
    const int w = static_cast<int>(std::lround(resolution.x)) * factor;
    const int h = static_cast<int>(std::lround(resolution.y)) * factor;
    // Each key asks for its own path just before its capture, so P and O pressed in one frame give
    // two files: the first is already written when the second name is chosen.
    if (Input::GetKeyDown(Key::P)) {
        SimpleCaptureScreenshot(Camera::main(), w, h, GetPath(), false);
    }
    if (Input::GetKeyDown(Key::O)) {
        SimpleCaptureScreenshot(Camera::main(), w, h, GetPath(), true);
    }
    if (Input::GetKeyDown(Key::U)) {
        CaptureScreen(GetPath(), factor);
    }
}

std::string Screenshotter::GetPath() {
    const std::string data = Storage::DataPath();
    const std::string folder = data + "/screens/";
    if (!Storage::FileExists(folder) && !Storage::CreateFolder(folder)) {
        Log::Error("Could not create the screenshot folder " + folder);
        return {};
    }
    const DateTime t = Device::UtcNow();
    // The numbers have no leading zeros, so sorting the names as text does not give the order in
    // time.
    const std::string stem = data + "/screens/" + std::to_string(t.year) + "-" +
                             std::to_string(t.month) + "-" + std::to_string(t.day) + "-" +
                             std::to_string(t.hour) + "-" + std::to_string(t.minute) + "-" +
                             std::to_string(t.second);
    std::string path = stem + ".png";
    // If the plain name and the one with -2 are taken, the loop ends at -3. The name is not
    // reserved, so write the picture before asking for another path.
    for (int n = 2; Storage::FileExists(path); ++n) {
        path = stem + "-" + std::to_string(n) + ".png";
    }
    return path;
}

bool Screenshotter::SimpleCaptureScreenshot(Camera* cam, int width, int height,
                                            const std::string& screengrabfile_path,
                                            bool transparent) {
    if (screengrabfile_path.empty()) {
        return false; // GetPath logged why
    }
    RenderBackend* backend = RenderBackend::current();
    if (!cam || !backend) {
        Log::Error("Could not write screenshot " + screengrabfile_path +
                   (cam ? ": nothing renders in this run" : ": there is no main camera"));
        return false;
    }
    if (width <= 0 || height <= 0) {
        Log::Error("Could not write screenshot " + screengrabfile_path + ": the size " +
                   std::to_string(width) + "x" + std::to_string(height) + " has no pixels");
        return false;
    }
    // The picture is taken with the caller's own camera, so the three values changed below are
    // kept here and put back after the capture.
    const CameraClearFlags clearFlags = cam->clearFlags;
    const Color background = cam->backgroundColor;
    const int cullingMask = cam->cullingMask;
    if (transparent) {
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color(0.0f);
        // Clears bit 9 alone; the other layers stay as the camera had them.
        cam->cullingMask &= ~(1 << kSceneryLayer);
    }
    Texture2D picture(width, height);
    std::string why;
    const bool captured = backend->Capture(*cam, picture, &why);
    // The camera draws as before afterwards, its clear colour included.
    cam->clearFlags = clearFlags;
    cam->backgroundColor = background;
    cam->cullingMask = cullingMask;
    // Tested only after the camera is restored, so a failed capture does not leave it with the
    // transparent settings.
    if (!captured) {
        Log::Error("Could not write screenshot " + screengrabfile_path + ": " + why);
        return false;
    }
    if (!Write(picture, screengrabfile_path)) {
        return false;
    }
    Log::Info("Wrote Screenshot with resolution (" + std::to_string(width) + "x" +
              std::to_string(height) + ") to " + screengrabfile_path);
    return true;
}

bool Screenshotter::CaptureScreen(const std::string& path, int supersize) {
    if (path.empty()) {
        return false;
    }
    RenderBackend* backend = RenderBackend::current();
    Texture2D picture(1, 1);
    // This text stands when there is no backend, since the capture call is then skipped and cannot
    // give its own reason.
    std::string why = "nothing renders in this run";
    if (!backend || !backend->CaptureScreen(supersize, picture, &why)) {
        Log::Error("Could not write screenshot " + path + ": " + why);
        return false;
    }
    if (!Write(picture, path)) {
        return false;
    }
    Log::Info("Took a screenshot with the specified gameview Resolution and supersize = " +
              std::to_string(supersize) + " and saved it to " + path + ".");
    return true;
}

} // namespace qv
