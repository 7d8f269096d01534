/*
 * Picks one of two flags by the kind of device and sets its object's active state from it, once,
 * in Awake.
 */
#include "presentation/PlatformSpecificEnable.h"

#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/reflect/FieldVisitor.h"

namespace qv {

void PlatformSpecificEnable::Reflect(FieldVisitor& v) {
    QV_FIELD(v, enableOnMobile);
    QV_FIELD(v, enableOnDesktop);
}

void PlatformSpecificEnable::Awake() {
    gameObject()->SetActive(Device::isMobile() ? enableOnMobile : enableOnDesktop);
}

} // namespace qv
