/*
 * Start takes the label's visibility from the stored setting; afterwards Update follows the
 * isEnabled flag, calling SetActive only when the two differ.
 */
#include "progression/Stagename.h"

#include "platform/core/SceneObject.h"
#include "platform/reflect/FieldVisitor.h"
#include "progression/Settings.h"

namespace qv {

void Stagename::Reflect(FieldVisitor& v) {
    QV_FIELD(v, Display);
}

void Stagename::Start() {
    if (SceneObject* d = Display.get()) {
        d->SetActive(Settings::GetStageNamesEnabled());
    }
}

void Stagename::Update() {
    if (SceneObject* d = Display.get(); d && d->activeSelf() != isEnabled) {
        d->SetActive(isEnabled);
    }
}

} // namespace qv
