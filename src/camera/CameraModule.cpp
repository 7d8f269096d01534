#include "camera/CameraModule.h"

#include "camera/CameraRotation.h"
#include "platform/debug/StateDump.h"
#include "platform/reflect/ComponentRegistry.h"

namespace qv {

void RegisterCameraModule() {
    ComponentRegistry::instance().Register<CameraRotation>();
    StateDump::AddSection("camera", [] {
        nlohmann::json j = nlohmann::json::object();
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
        return j;
    });
}

} // namespace qv
