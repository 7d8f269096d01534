/*
 * Turns the player's walking, turning and dying into an animator flag, a rotation tween, sounds
 * and particles. Methods needing the animator or audio source call LookUp first, so they may run
 * before Start, and they skip that effect when the component is absent. Turning uses only the
 * transform and its own tween.
 */
#include "player/PlayerAnimation.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/reflect/ComponentRegistry.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/Tween.h"

namespace qv {

void PlayerAnimation::Reflect(FieldVisitor& v) {
    QV_FIELD(v, deathsound);
    QV_FIELD(v, stepSounds);
    QV_FIELD(v, concentricParticleSystem);
}

void PlayerAnimation::LookUp() {
    if (lookedUp_) {
        return;
    }
    // Set before the search, so a missing component is logged once and not on every step; one
    // added later is not picked up.
    lookedUp_ = true;
    anim = GetComponent<Animator>();
    auds = GetComponent<AudioSource>();
    if (!anim) {
        Log::Error("PlayerAnimation on '" + gameObject()->path() + "' has no Animator beside it",
                   this);
    }
    if (!auds) {
        Log::Error("PlayerAnimation on '" + gameObject()->path() + "' has no AudioSource beside it",
                   this);
    }
}

void PlayerAnimation::Start() {
    LookUp();
}

void PlayerAnimation::StartWalk() {
    LookUp();
    if (anim) {
        anim->SetBool("walking", true);
    }
}

void PlayerAnimation::StopWalk() {
    LookUp();
    if (anim) {
        anim->SetBool("walking", false);
    }
}

void PlayerAnimation::TurnTowards(Vec3 direction, float duration) {
    const Vec3 up = transform().up();
    // Drops the part along up, so a climb does not tilt the figure: direction (1, 0.45, 0) with up
    // (0, 1, 0) leaves (1, 0, 0).
    const Vec3 h = direction - glm::dot(direction, up) * up;
    // Straight along the up axis there is no way to face; the figure keeps its facing rather
    // than take a rotation made of NaNs.
    if (glm::length(h) < 1e-5f) {
        return;
    }
    // The old turn is left running: the newer one, updated after it, wins where they overlap.
    rotation = Tween::Sequence();
    rotation.Append(Tween::Rotate(transform(), LookRotation(-h, up), duration));
}

void PlayerAnimation::Die() {
    LookUp();
    if (auds) {
        auds->PlayOneShot(deathsound);
    }
    // Outside the audio check, so the particles play even without an AudioSource.
    if (concentricParticleSystem) {
        concentricParticleSystem->Play();
    }
}

void PlayerAnimation::StepSound() {
    LookUp();
    if (!auds || stepSounds.empty()) {
        return;
    }
    // Both bounds are inclusive: three sounds give indices 0 to 2. The empty check above keeps
    // size() - 1 from wrapping around.
    std::uniform_int_distribution<size_t> pick(0, stepSounds.size() - 1);
    auds->PlayOneShot(stepSounds[pick(random_)]);
}

void PlayerAnimation::OnAnimationEvent(const std::string& name) {
    if (name == "StepSound") {
        StepSound();
    }
}

void PlayerAnimation::OnDestroy() {
    rotation.Kill();
}

void RegisterPlayerAnimation() {
    ComponentRegistry::instance().Register<PlayerAnimation>();
}

} // namespace qv
