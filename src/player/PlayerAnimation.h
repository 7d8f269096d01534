#pragma once
// The player figure's animation: its walk cycle (the animator bool "walking"), its turn towards
// where it goes, its footstep and death sounds and the death particles. Walking, falling and
// pushing drive it; the walk cycle's "StepSound" events play the footsteps.
#include "platform/anim/AnimationEventReceiver.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/tween/TweenSequence.h"

#include <memory>
#include <random>
#include <vector>

namespace qv {

class Animator;
class AudioSource;
class ParticleSystem;

class PlayerAnimation : public Component, public IAnimationEventReceiver {
    QV_COMPONENT(PlayerAnimation)
public:
    Handle<Animator> anim;    // on the same object, taken on the first frame
    Handle<AudioSource> auds; // on the same object, taken on the first frame
    std::shared_ptr<AudioClip> deathsound;
    std::vector<std::shared_ptr<AudioClip>> stepSounds;
    Handle<ParticleSystem> concentricParticleSystem;
    TweenSequence rotation; // the turn in progress

    void Reflect(FieldVisitor& v) override;

    void StartWalk();
    void StopWalk();
    // Turns the figure, about its own up axis, so that its forward axis ends pointing against
    // `direction` across that axis. A turn still running goes on beside the new one.
    void TurnTowards(Vec3 direction, float duration);
    void Die();
    void StepSound();

    void OnAnimationEvent(const std::string& name) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // Takes the animator and audio source from the object unless already done; a call before
    // the first frame (a tap in the very first frame) finds them too.
    void LookUp();

    bool lookedUp_ = false;
    // Fixed seed: a recorded script replays the same footsteps.
    std::minstd_rand random_{20250917u};
};

// Registers PlayerAnimation with the ComponentRegistry.
void RegisterPlayerAnimation();

} // namespace qv
