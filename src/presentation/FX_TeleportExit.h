#pragma once
// The burst where the player comes out of a teleport: the particles first hang weightless, from
// the second time step on they fall and colour by speed, and after the last time step the
// effect's object removes itself. Setting `play` starts it again unless it runs.
//   {"type": "FX_TeleportExit", "ps": ".", "timesteps": [0.3, 1.2]}
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace qv {

class ParticleSystem;

class FX_TeleportExit : public Component {
    QV_COMPONENT(FX_TeleportExit)
public:
    Handle<ParticleSystem> ps;
    std::vector<float> timesteps; // seconds after the start at which each phase ends
    bool play = false;
    float starttime = 0.0f;
    bool running = false;
    int i = 0; // phase

    void Reflect(FieldVisitor& v) override;

    void Begin();

protected:
    void Start() override;
    void Update() override;
};

} // namespace qv
