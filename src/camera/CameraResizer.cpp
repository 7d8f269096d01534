#include "camera/CameraResizer.h"

#include "input/InputManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

namespace qv {

void CameraResizer::AddOnZoom(Callback c) {
    OnZoom.push_back(std::move(c));
}

void CameraResizer::RemoveOnZoom(const Callback& c) {
    const auto it = std::find(OnZoom.begin(), OnZoom.end(), c);
    if (it != OnZoom.end()) {
        OnZoom.erase(it);
    }
}

void CameraResizer::Awake() {
    cam = GetComponent<Camera>();
    if (transform().childCount() > 0) {
        effectCam = transform().GetChild(0)->gameObject()->GetComponent<Camera>();
    }
    if (!cam) {
        Log::Warning("CameraResizer on '" + gameObject()->name() +
                         "' has no camera on its object; the view is not framed",
                     this);
        return;
    }
    targetSizeForSmallerDimension = cam->orthographicSize;
    restPosition = transform().localPosition();
}

void CameraResizer::OnDisable() {
    zoom.Kill();
}

float CameraResizer::DesiredOrthoSize() const {
    const float w = static_cast<float>(Device::screenWidth());
    const float h = static_cast<float>(Device::screenHeight());
    if (w > h) {
        return targetSizeForSmallerDimension;
    }
    return targetSizeForSmallerDimension * h / w;
}

void CameraResizer::SetSizes(float size) {
    cam->orthographicSize = size;
    if (effectCam) {
        effectCam->orthographicSize = size;
    }
}

void CameraResizer::ZoomStep(float size, Vec2 before, Vec2 after) {
    const float full = DesiredOrthoSize();
    // On a screen whose full view is below the smallest size, the full view is the only one.
    const float next = std::clamp(size, std::min(kMinSize, full), full);
    const float now = cam->orthographicSize;
    SetSizes(next);

    // Keep the world point that was under `before` under `after`: Q is where that point lands
    // after the size change alone, and the camera moves by what is left.
    const int w = Device::screenWidth();
    const int h = Device::screenHeight();
    const Vec2 centre(static_cast<float>(w / 2), static_cast<float>(h / 2));
    const Vec2 q = centre + (before - centre) * now / next;
    const Vec2 shift = -2.0f * next * (after - q) / static_cast<float>(h);
    // The shift is in the camera's own screen axes; the pivot's space may be turned against it.
    Transform& t = transform();
    t.SetLocalPosition(t.localPosition() + t.localRotation() * Vec3(shift, 0.0f));

    // A copy: a callback may add or remove callbacks.
    const std::vector<Callback> callbacks = OnZoom;
    for (const Callback& c : callbacks) {
        c.call();
    }
}

void CameraResizer::FollowScreenSize() {
    const float w = static_cast<float>(Device::screenWidth());
    const float h = static_cast<float>(Device::screenHeight());
    if (w == lastWidth && h == lastHeight) {
        return;
    }
    lastWidth = w;
    lastHeight = h;
    zoom.Kill();
    SetSizes(DesiredOrthoSize());
    // Fingers still down keep their pan until they lift; a return cut short (or the rest
    // state) must not leave the camera off its place.
    if (!zoomed) {
        transform().SetLocalPosition(restPosition);
    }
}

bool CameraResizer::Pinch() {
    if (Input::touchCount() != 2 || !InputManager::MayZoom()) {
        return false;
    }
    const Touch t0 = Input::GetTouch(0);
    const Touch t1 = Input::GetTouch(1);
    if (t0.deltaPosition != Vec2(0.0f) || t1.deltaPosition != Vec2(0.0f)) {
        zoomed = true;
        zoom.Kill();
        const Vec2 p0 = t0.position, p1 = t1.position;
        const Vec2 q0 = p0 - t0.deltaPosition, q1 = p1 - t1.deltaPosition;
        const float before = glm::length(q0 - q1);
        const float after = glm::length(p0 - p1);
        float size = cam->orthographicSize;
        // Fingers that meet (or met) give no ratio; they only pan.
        if (before > 0.0f && after > 0.0f) {
            size = size * before / after;
        }
        ZoomStep(size, (q0 + q1) * 0.5f, (p0 + p1) * 0.5f);
    }
    const auto lifted = [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    };
    if (lifted(t0) || lifted(t1)) {
        // The finger left on the screen is neither a tap nor the start of a turn.
        InputManager::BlockAllFor(kPinchEndBlock);
    }
    return true;
}

void CameraResizer::DesktopZoom() {
    if (Input::touchCount() > 0 || !InputManager::MayZoom()) {
        return;
    }
    float factor = 1.0f;
    Vec2 focus(static_cast<float>(Device::screenWidth() / 2),
               static_cast<float>(Device::screenHeight() / 2));
    if (const float notches = Input::mouseScrollDelta(); notches != 0.0f) {
        // The wheel zooms towards the point under the mouse, as a pinch does under the fingers.
        factor = std::pow(kWheelStep, notches);
        focus = Input::mousePosition();
    }
    if (Input::GetKeyDown(Key::Plus) || Input::GetKeyDown(Key::Equals) ||
        Input::GetKeyDown(Key::KeypadPlus)) {
        factor *= kKeyStep;
    }
    if (Input::GetKeyDown(Key::Minus) || Input::GetKeyDown(Key::KeypadMinus)) {
        factor /= kKeyStep;
    }
    if (factor == 1.0f) {
        return;
    }
    zoomed = true;
    zoom.Kill();
    ZoomStep(cam->orthographicSize * factor, focus, focus);
}

void CameraResizer::StartReturn() {
    zoomed = false;
    const float full = DesiredOrthoSize();
    zoom = Tween::Sequence();
    zoom.AppendInterval(kReturnDelay);
    zoom.Append(Tween::LocalMove(transform(), restPosition, kReturnDuration));
    zoom.Join(Tween::OrthoSize(*cam, full, kReturnDuration));
    if (effectCam) {
        zoom.Join(Tween::OrthoSize(*effectCam, full, kReturnDuration));
    }
}

void CameraResizer::LateUpdate() {
    if (!cam) {
        return;
    }
    FollowScreenSize();
    if (Pinch()) {
        return;
    }
    DesktopZoom();
    if (zoomed) {
        StartReturn();
    }
}

} // namespace qv
