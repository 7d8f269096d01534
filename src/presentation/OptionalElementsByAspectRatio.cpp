/*
 * Turns a list of objects on or off by the shape of the screen, once in Awake and then in each
 * frame where the screen's size differs from the one kept in w and h.
 */
#include "presentation/OptionalElementsByAspectRatio.h"

#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/reflect/FieldVisitor.h"

namespace qv {

void OptionalElementsByAspectRatio::Reflect(FieldVisitor& v) {
    QV_FIELD(v, landscapeOnlyElements);
}

void OptionalElementsByAspectRatio::Awake() {
    CheckAspectRatio();
}

void OptionalElementsByAspectRatio::Update() {
    if (static_cast<float>(Device::screenWidth()) != w ||
        static_cast<float>(Device::screenHeight()) != h) {
        CheckAspectRatio();
    }
}

void OptionalElementsByAspectRatio::CheckAspectRatio() {
    w = static_cast<float>(Device::screenWidth());
    h = static_cast<float>(Device::screenHeight());
    const bool landscape = w > h;
    for (const Handle<SceneObject>& o : landscapeOnlyElements) {
        // Empty handles are skipped; the others still switch.
        if (o) {
            o->SetActive(landscape);
        }
    }
}

} // namespace qv
