/*
 * Places a single marker object on a tile face on request. The static calls forward to the current
 * instance and do nothing when there is none. Show refuses while the marker is active, so a caller
 * moving to another face has to call Hide first.
 */
#include "input/HoverIndicator.h"

#include "input/InputManager.h"
#include "platform/core/Log.h"
#include "platform/reflect/FieldVisitor.h"

namespace qv {

void HoverIndicator::Reflect(FieldVisitor& v) {
    QV_FIELD(v, indicator);
    QV_FIELD(v, maxScale);
}

void HoverIndicator::Awake() {
    instance = this;
    if (!indicator) {
        Log::Error("HoverIndicator field 'indicator' is not set", this);
    }
}

void HoverIndicator::Show(const Vec3& pos, const Vec3& normal) {
    SceneObject* o = indicator.get();
    if (!o || !previewInteraction || o->activeSelf() || !InputManager::MayNavigate()) {
        return;
    }
    // Placed while still inactive, so the marker does not appear for a moment on its previous
    // face.
    o->transform().SetPosition(pos);
    o->transform().SetRotation(LookRotation(normal, Vec3(0, 0, 1)));
    o->transform().SetLocalScale(Vec3(maxScale));
    o->SetActive(true);
}

void HoverIndicator::Hide() {
    if (SceneObject* o = indicator.get()) {
        o->SetActive(false);
    }
}

void HoverIndicator::ShowIfAny(const Vec3& pos, const Vec3& normal) {
    if (HoverIndicator* h = instance.get()) {
        h->Show(pos, normal);
    }
}

void HoverIndicator::HideIfAny() {
    if (HoverIndicator* h = instance.get()) {
        h->Hide();
    }
}

} // namespace qv
