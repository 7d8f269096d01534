#pragma once
// The random numbers of the scenery: a seeded Mersenne Twister with the float conversion done
// here rather than by the standard library's distributions, whose results differ between
// library versions; the same seed gives the same star field on every machine.
#include <cstdint>
#include <random>

namespace qv {

class SceneryRandom {
public:
    explicit SceneryRandom(uint32_t seed) : engine_(seed) {}
    // Uniform in [0, 1).
    float Value() { return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f); }
    // Uniform in [lo, hi).
    float Range(float lo, float hi) { return lo + (hi - lo) * Value(); }

private:
    std::mt19937 engine_;
};

} // namespace qv
