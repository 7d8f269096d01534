/*
 * Simulates particles on the CPU and hands each living one to the render queue as a camera-facing
 * quad. Update passes the frame time to Simulate, which moves and removes old particles before
 * emitting new ones through Emit, the same path that Play uses for its burst. Emission, the
 * particle cap and the random generator are shared by both, so the order of calls decides which
 * random numbers a particle gets.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/core/Time.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderResources.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace qv {

void ParticleSystem::Reflect(FieldVisitor& v) {
    QV_FIELD(v, playOnAwake);
    QV_FIELD(v, looping);
    QV_FIELD(v, duration);
    QV_FIELD(v, startLifetime);
    QV_FIELD(v, startSpeed);
    QV_FIELD(v, startSize);
    QV_FIELD(v, startColor);
    QV_FIELD(v, gravityModifier);
    QV_FIELD(v, rateOverTime);
    QV_FIELD(v, burstCount);
    QV_FIELD(v, maxParticles);
    QV_FIELD(v, shapeRadius);
    QV_FIELD(v, colorBySpeed);
    QV_FIELD(v, slowColor);
    QV_FIELD(v, fastColor);
    QV_FIELD(v, speedRange);
    QV_FIELD(v, fadeOut);
    QV_FIELD(v, seed);
    QV_FIELD(v, sortingOrder);
    Visit(v, "material", materialName_);
    if (v.reading()) {
        auto m = RenderResources::GetMaterial(materialName_);
        SetSharedMaterial(m);
        if (!m) {
            v.Reject("material", "unknown material '" + materialName_ + "'");
        }
    }
}

// Seeding comes before Play, because the opening burst already draws random numbers.
void ParticleSystem::Awake() {
    rng_.seed(static_cast<uint32_t>(seed));
    if (playOnAwake) {
        Play();
    }
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

// Restarts the clock and the emission remainder but keeps living particles, which still count
// towards maxParticles in the burst.
void ParticleSystem::Play() {
    playing_ = true;
    playTime_ = 0.0f;
    emitDebt_ = 0.0f;
    Emit(burstCount);
}

void ParticleSystem::Stop() {
    playing_ = false;
}

void ParticleSystem::Emit(int count) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const Vec3 origin = transform().position();
    // Particles over the cap are dropped, not postponed: with 980 alive and a cap of 1000, a count
    // of 50 adds 20.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // A random direction from a point in the unit ball, away from the degenerate centre.
        Vec3 d;
        // Points outside the ball are drawn again, since keeping the cube's corners would favour
        // the diagonals. A point too near zero could not be normalised.
        do {
            d = Vec3(unit(rng_), unit(rng_), unit(rng_));
        } while (glm::dot(d, d) > 1.0f || glm::dot(d, d) < 1e-6f);
        const Vec3 dir = glm::normalize(d);
        Particle p;
        p.position = origin + d * shapeRadius;
        p.velocity = dir * startSpeed;
        p.age = 0.0f;
        // The floor keeps the lifetime above zero, as ColorOf divides by it.
        p.lifetime = std::max(startLifetime, 1e-4f);
        p.size = startSize;
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) {
        return;
    }
    const Vec3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Removing the dead before emitting frees their places under maxParticles in the same step.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_) {
        return;
    }
    playTime_ += dt;
    if (!looping && playTime_ >= duration) {
        // With a duration of 5, a step of 0.05 that brings playTime_ to 5.02 emits for only 0.03
        // seconds.
        dt -= playTime_ - duration; // emit only up to the end of the cycle
        playing_ = false;
    }
    // The fraction carries over, so low rates still emit. At 10 per second and steps of 0.016,
    // each step adds 0.16; the seventh reaches 1.12, emits one and keeps 0.12.
    emitDebt_ += rateOverTime * std::max(dt, 0.0f);
    const int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    Color c = p.color;
    if (colorBySpeed) {
        // The floor avoids dividing by zero when both ends of the range are equal. For a range of
        // 0 to 1, a speed of 0.25 gives a colour a quarter of the way from slow to fast.
        const float span = std::max(speedRange.y - speedRange.x, 1e-6f);
        const float t = std::clamp((glm::length(p.velocity) - speedRange.x) / span, 0.0f, 1.0f);
        c *= slowColor + (fastColor - slowColor) * t;
    }
    if (fadeOut) {
        c.a *= 1.0f - std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    }
    return c;
}

void ParticleSystem::CollectDraws(const Camera& camera, std::vector<DrawItem>& out) const {
    const std::shared_ptr<Material> mat = sharedMaterial();
    if (!mat || particles_.empty()) {
        return;
    }
    const Mesh* quad = RenderResources::GetMesh("quad").get();
    // Squares turned like the camera, so they face it.
    const Mat4 facing = glm::mat4_cast(camera.transform().rotation());
    const Color tint = mat->color();
    for (const Particle& p : particles_) {
        DrawItem& d = out.emplace_back();
        d.mesh = quad;
        d.material = mat.get();
        // The product applies from right to left: scale, turn, then move. Translating last keeps
        // the position unaffected by size and camera rotation.
        d.instance.model =
            glm::scale(glm::translate(Mat4(1.0f), p.position) * facing, Vec3(p.size));
        d.instance.color = ColorOf(p) * tint;
        d.depth = ViewDepth(camera, p.position);
        d.sortingOrder = sortingOrder;
    }
}

} // namespace qv
