/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * Projection and rays both depend on the pixel size of the `rect` part of the target, which is the
 * target texture or, without one, the device screen. World points go through projection times view
 * to normalised coordinates and then to pixels; ScreenPointToRay runs that path backwards, and
 * ScreenToWorldPoint builds on its ray. Matrices are rebuilt on each call, so field changes take
 * effect at once.
 */
#include "platform/render/Camera.h"

#include "platform/device/Device.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace qv {

void Camera::Reflect(FieldVisitor& v) {
    QV_FIELD(v, orthographic);
    QV_FIELD(v, orthographicSize);
    QV_FIELD(v, fieldOfView);
    QV_FIELD(v, nearClipPlane);
    QV_FIELD(v, farClipPlane);
    QV_FIELD(v, depth);
    QV_FIELD(v, cullingMask);
    QV_FIELD(v, clearFlags);
    QV_FIELD(v, backgroundColor);
    QV_FIELD(v, rect);
}

void Camera::OnEnable() {
    enabled_.push_back(this);
}

void Camera::OnDisable() {
    enabled_.erase(std::remove(enabled_.begin(), enabled_.end(), this), enabled_.end());
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out = enabled_;
    // Sorts a copy, so `enabled_` keeps the order of enabling, and cameras of equal depth come out
    // in that order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::main() {
    for (Camera* c : allCameras()) {
        if (c->gameObject()->tag == "MainCamera") {
            return c;
        }
    }
    return nullptr;
}

int Camera::pixelWidth() const {
    const int w = targetTexture ? targetTexture->width() : Device::screenWidth();
    // A target 1920 wide with rect.z = 0.5 gives 960. The minimum of 1 keeps aspect() and
    // ScreenPointToRay from dividing by zero.
    return std::max(1, static_cast<int>(static_cast<float>(w) * rect.z));
}

int Camera::pixelHeight() const {
    const int h = targetTexture ? targetTexture->height() : Device::screenHeight();
    return std::max(1, static_cast<int>(static_cast<float>(h) * rect.w));
}

float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Mat4 Camera::worldToCameraMatrix() const {
    // Scale does not belong in a view; the z flip turns our forward into OpenGL's -z.
    const Mat4 world =
        glm::translate(Mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        const float h = orthographicSize;
        const float w = h * aspect();
        return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec4 clip = viewProjectionMatrix() * Vec4(world, 1.0f);
    // Behind a perspective camera w is negative, so x and y come out mirrored; the negative
    // distance in z marks such points.
    const Vec3 ndc = Vec3(clip) / (clip.w == 0.0f ? 1e-9f : clip.w);
    const float dist = glm::dot(world - transform().position(), transform().forward());
    return Vec3((ndc.x + 1.0f) * 0.5f, (ndc.y + 1.0f) * 0.5f, dist);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 vp = WorldToViewportPoint(world);
    const float sw =
        static_cast<float>(targetTexture ? targetTexture->width() : Device::screenWidth());
    const float sh =
        static_cast<float>(targetTexture ? targetTexture->height() : Device::screenHeight());
    // With rect (0.5, 0, 0.5, 1) on a 1920 wide target, viewport x 0.5 lands at 960 + 0.5 * 960 =
    // 1440.
    return Vec3(rect.x * sw + vp.x * static_cast<float>(pixelWidth()),
                rect.y * sh + vp.y * static_cast<float>(pixelHeight()), vp.z);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const Ray r = ScreenPointToRay(Vec2(screen));
    if (orthographic) {
        // The ray starts on the near plane; move to the asked distance from the camera.
        return r.origin + r.direction * (screen.z - nearClipPlane);
    }
    // The screen z is measured along forward, not along the slanted ray, so the step is longer off
    // centre: at 60 degrees the cosine is 0.5 and z = 10 moves 20 units.
    const float cosA = glm::dot(r.direction, transform().forward());
    return transform().position() + r.direction * (screen.z / std::max(cosA, 1e-6f));
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    const float sw =
        static_cast<float>(targetTexture ? targetTexture->width() : Device::screenWidth());
    const float sh =
        static_cast<float>(targetTexture ? targetTexture->height() : Device::screenHeight());
    // Pixels to the -1..1 range: with a full rect 1920 wide, x = 1440 gives 0.75 * 2 - 1 = 0.5.
    const float nx = ((screen.x - rect.x * sw) / static_cast<float>(pixelWidth())) * 2.0f - 1.0f;
    const float ny = ((screen.y - rect.y * sh) / static_cast<float>(pixelHeight())) * 2.0f - 1.0f;
    const Mat4 inv = glm::inverse(viewProjectionMatrix());
    Vec4 nearP = inv * Vec4(nx, ny, -1.0f, 1.0f);
    Vec4 farP = inv * Vec4(nx, ny, 1.0f, 1.0f);
    const Vec3 a = Vec3(nearP) / nearP.w;
    const Vec3 b = Vec3(farP) / farP.w;
    return Ray{a, glm::normalize(b - a)};
}

} // namespace qv
