/*
 * Registers the camera components and a dump callback that reads the live objects each time it
 * runs. The pivot, main camera and zoom keys are written only when their objects exist, so a dump
 * without a loaded level simply has fewer keys; IsIso is always there.
 */
#include "camera/CameraModule.h"

#include "camera/CameraResizer.h"
#include "camera/CameraRotation.h"
#include "camera/CameraUI.h"
#include "platform/debug/StateDump.h"
#include "platform/reflect/ComponentRegistry.h"
#include "platform/render/Camera.h"

namespace qv {

void RegisterCameraModule() {
    ComponentRegistry::instance().Register<CameraRotation>();
    ComponentRegistry::instance().Register<CameraResizer>();
    ComponentRegistry::instance().Register<CameraUI>();
    StateDump::AddSection("camera", [] {
        DumpValue j = DumpValue::object();
        CameraRotation* c = CameraRotation::instance;
        if (c && c->alive()) {
            j["step"] = c->currentRotation;
            j["yaw"] = c->transform().localEulerAngles().y;
            j["rotating"] = c->rotating;
            j["snapping"] = c->snap.IsActive();
            j["minRotation"] = c->minRotation;
            j["maxRotation"] = c->maxRotation;
        }
        j["IsIso"] = CameraRotation::IsIso();
        if (const Camera* cam = Camera::main()) {
            j["projection"] = cam->orthographic ? "orthographic" : "perspective";
            j["fieldOfView"] = cam->fieldOfView;
            j["orthographicSize"] = cam->orthographicSize;
        }
        Camera* main = Camera::main();
        // The resizer sits on the main camera's own object. Its cam stays null when Awake found no
        // camera, and the size below is read through it.
        if (CameraResizer* r = main ? main->GetComponent<CameraResizer>() : nullptr; r && r->cam) {
            const Vec3 offset = r->transform().localPosition() - r->restPosition;
            // A wheel or key step shows as returning rather than zoomed, because StartReturn
            // clears the flag in the same LateUpdate; zoomed lasts across frames only during a
            // pinch.
            j["zoom"] = {{"size", r->cam->orthographicSize},
                         {"fullSize", r->DesiredOrthoSize()},
                         {"zoomed", r->zoomed},
                         {"returning", r->zoom.IsActive()},
                         {"offset", {offset.x, offset.y, offset.z}}};
        }
        return j;
    });
}

} // namespace qv
