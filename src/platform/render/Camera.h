#pragma once
// A camera: orthographic or perspective projection, culling by layer, depth order, optional
// render target, and conversions between world, screen and rays. Screen points are pixels with
// the origin at the bottom left; z of a screen point is the distance along the view direction.
// The camera looks along its forward (+z) axis.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <string>
#include <vector>

namespace qv {

class RenderTexture;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Component {
    QV_COMPONENT(Camera)
public:
    bool orthographic = true;
    float orthographicSize = 5.0f; // half the view height in world units
    float fieldOfView = 60.0f;     // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f; // cameras draw in increasing depth
    int cullingMask = ~0;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    Vec4 rect{0, 0, 1, 1}; // normalised viewport
    // Render target; null draws to the screen.
    RenderTexture* targetTexture = nullptr;

    void Reflect(FieldVisitor& v) override;

    // The enabled camera tagged "MainCamera" (lowest depth first), or null.
    static Camera* main();
    // Every enabled camera, in depth order.
    static std::vector<Camera*> allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Mat4 worldToCameraMatrix() const; // right-handed camera space, looking down -z
    Mat4 projectionMatrix() const;    // OpenGL clip space
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Ray ScreenPointToRay(const Vec2& screen) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline std::vector<Camera*> enabled_;
};

} // namespace qv
