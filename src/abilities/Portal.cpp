/*
 * Animates a portal's scale and plays its sounds. Opening and closing both run Setup first, to
 * find the audio source and fit the slope, and share one sequence, so starting either one stops
 * the other. Closing ends by destroying the parent object, which takes the portal with it.
 */
#include "abilities/Portal.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/tween/EaseField.h"
#include "platform/tween/Tween.h"
#include "world/Stairs.h"

namespace qv {

void Portal::Reflect(FieldVisitor& v) {
    QV_FIELD(v, duration);
    QV_FIELD(v, portalSFX);
    QV_FIELD(v, portalSFXout);
    VisitEase(v, "ease", ease);
    QV_FIELD(v, doOpen);
    QV_FIELD(v, doClose);
}

void Portal::Setup() {
    auds = GetComponent<AudioSource>();
    const auto* stairs = dynamic_cast<const Stairs*>(gameObject()->GetComponentInParent<Tile>());
    if (!stairs) {
        return;
    }
    const Transform& s = stairs->transform();
    // With up (0,1,0) and forward (0,0,1), the portal looks along (0,1,1) with (0,1,-1) as its up,
    // at right angles to each other and tilted 45 degrees.
    transform().SetRotation(LookRotation(s.up() + s.forward(), s.up() - s.forward()));
    transform().SetPosition(s.position() + s.up() * 0.2f);
}

void Portal::OpenPortal() {
    Setup();
    transform().SetLocalScale(Vec3(0.001f));
    seq.Kill();
    seq = Tween::Play(Tween::Scale(transform(), 1.0f, duration).SetEase(ease));
    if (AudioSource* a = auds.get(); a && portalSFX) {
        a->PlayOneShot(portalSFX);
    }
}

void Portal::ClosePortal() {
    Setup();
    seq.Kill();
    seq = Tween::Sequence();
    seq.Append(Tween::Scale(transform(), 0.0f, duration).SetEase(ease));
    // The marker stays until its opening sound has rung out.
    seq.AppendInterval((portalSFX ? portalSFX->length() : 0.0f) - duration);
    Transform* parent = transform().parent();
    const Handle<SceneObject> marker = parent ? parent->gameObject() : nullptr;
    // The callback holds a handle, so a marker destroyed in the meantime is simply skipped.
    seq.AppendCallback([marker] {
        if (SceneObject* m = marker.get()) {
            Destroy(m);
        }
    });
}

// Stopping a close also drops its last step, so the marker is not destroyed.
void Portal::CancelAnimation() {
    seq.Kill();
}

void Portal::PlayClosePortalSound() {
    Setup();
    if (AudioSource* a = auds.get(); a && portalSFXout) {
        a->PlayOneShot(portalSFXout);
    }
}

void Portal::Update() {
    // Opening wins when both flags are set.
    if (doOpen) {
        doOpen = doClose = false;
        OpenPortal();
    } else if (doClose) {
        doOpen = doClose = false;
        ClosePortal();
    }
}

void Portal::OnDisable() {
    seq.Kill();
}

void Portal::OnDestroy() {
    seq.Kill();
}

} // namespace qv
