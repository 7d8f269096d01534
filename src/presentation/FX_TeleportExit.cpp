/*
 * Runs a particle burst through timed phases and then destroys its object. Begin stamps the start
 * time and resets the phase index i; Update compares the clock with the entry of timesteps at i
 * and moves on at most one phase per frame.
 */
#include "presentation/FX_TeleportExit.h"

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/render/ParticleSystem.h"

namespace qv {

void FX_TeleportExit::Reflect(FieldVisitor& v) {
    QV_FIELD(v, ps);
    QV_FIELD(v, timesteps);
    QV_FIELD(v, play);
    QV_FIELD(v, starttime);
    QV_FIELD(v, running);
    QV_FIELD(v, i);
}

void FX_TeleportExit::Start() {
    Begin();
}

void FX_TeleportExit::Begin() {
    starttime = Time::time();
    if (ps) {
        ps->gravityModifier = 0.0f;
        ps->colorBySpeed = false;
        ps->Play();
    }
    running = true;
    i = 0;
}

void FX_TeleportExit::Update() {
    if (play) {
        if (!running) {
            Begin();
        }
        play = false;
    }
    if (!running) {
        return;
    }
    if (i == 1 && ps) {
        ps->gravityModifier = 1.0f;
        ps->colorBySpeed = true;
    }
    const auto steps = static_cast<int>(timesteps.size());
    // With no time steps at all the effect is over at once, instead of reading past the list.
    if (i >= steps || Time::time() > starttime + timesteps[static_cast<size_t>(i)]) {
        // Entries count from the start, not from the previous phase: with {0.3, 1.2}, i becomes 1
        // after 0.3 s and 2 after 1.2 s, which ends the effect.
        i += 1;
        if (i >= steps) {
            running = false;
            Destroy(gameObject());
        }
    }
}

} // namespace qv
