#pragma once
// An integer cell of the level grid; also used for directions, snapped up axes and normals.
#include <cstddef>
#include <cstdint>
#include <string>

namespace qv {

struct GridPos {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;

    friend constexpr GridPos operator+(GridPos a, GridPos b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend constexpr GridPos operator-(GridPos a, GridPos b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    friend constexpr GridPos operator-(GridPos a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr GridPos operator*(std::int32_t k, GridPos a) {
        return {k * a.x, k * a.y, k * a.z};
    }
    friend constexpr bool operator==(GridPos a, GridPos b) = default;

    // "(x, y, z)", the form used in log lines.
    std::string ToString() const {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
    }
};

struct GridPosHash {
    std::size_t operator()(GridPos p) const {
        // Mixes all three components so that neighbouring cells spread over the buckets.
        std::uint64_t h = static_cast<std::uint32_t>(p.x);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(p.y);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(p.z);
        h *= 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

} // namespace qv
