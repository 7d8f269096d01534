#pragma once
// A simple particle system: particles are born at the object (inside a sphere of `shapeRadius`),
// fly off at `startSpeed` in a random direction, fall by `gravityModifier` and die after
// `startLifetime`; they live in world space and are drawn as camera-facing squares. With
// `colorBySpeed` a particle's colour goes from `slowColor` to `fastColor` over `speedRange`.
// Random numbers come from `seed`, so a run repeats exactly.
#include "platform/render/Renderer.h"

#include <random>
#include <string>

namespace qv {

class ParticleSystem : public Renderer {
    QV_COMPONENT(ParticleSystem)
public:
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5.0f;      // seconds of emission per cycle
    float startLifetime = 1.0f; // seconds
    float startSpeed = 1.0f;    // units per second
    float startSize = 0.1f;     // world units
    Color startColor{1.0f};
    float gravityModifier = 0.0f; // times 9.81 units per second squared, downwards
    float rateOverTime = 10.0f;   // particles per second
    int burstCount = 0;           // particles emitted at once when playing starts
    int maxParticles = 1000;
    float shapeRadius = 0.0f;
    bool colorBySpeed = false;
    Color slowColor{1.0f};
    Color fastColor{1.0f};
    Vec2 speedRange{0.0f, 1.0f};
    bool fadeOut = true; // alpha falls to 0 over a particle's life
    int seed = 1;

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;
        float lifetime;
        float size;
        Color color;
    };

    void Reflect(FieldVisitor& v) override;

    void Play();
    // Stops emitting; living particles fly on and die.
    void Stop();
    void Clear() { particles_.clear(); }
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    // Still emitting or with particles alive.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Advances the simulation; Update calls it with the frame time.
    void Simulate(float dt);

    void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) const override;

protected:
    void Awake() override;
    void Update() override;
    const std::string& materialName() const override { return materialName_; }

private:
    Color ColorOf(const Particle& p) const;

    std::string materialName_ = "Particle";
    std::vector<Particle> particles_;
    std::mt19937 rng_;
    bool playing_ = false;
    float playTime_ = 0.0f;
    float emitDebt_ = 0.0f;
};

} // namespace qv
