#pragma once
// A backdrop of flat layers (sky, hills, clouds) hung where the main camera rests, for an
// orthographic view. When a perspective tile opens the view and swings the rig, the backdrop
// keeps the camera's placement and is spread across the view, so it fills the picture as it did
// before instead of being seen from the side; it backs off with the camera so it stays behind
// the level. In an orthographic view it keeps its authored place.
//   {"type": "CameraBackdrop", "depth": 50}
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace qv {

class Camera;

class CameraBackdrop : public Component {
    QV_COMPONENT(CameraBackdrop)
public:
    // Distance from the camera at which a spread layer shows exactly as in the orthographic view.
    float depth = 50.0f;
    Handle<Camera> mainCam;

    void Reflect(FieldVisitor& v) override;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Rest();

    // The authored placement, and where it stands seen from the resting camera.
    Vec3 restPosition_{0.0f};
    Quat restRotation_{1, 0, 0, 0};
    Vec3 restScale_{1.0f};
    Vec3 offsetPosition_{0.0f};
    Quat offsetRotation_{1, 0, 0, 0};
    float restDistance_ = 1.0f; // from the camera to the backdrop's parent (what it looks at)
    bool spread_ = false;
};

} // namespace qv
