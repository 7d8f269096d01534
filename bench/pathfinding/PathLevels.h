#pragma once
// Levels for measuring and checking the path search, as plain cells. Both are built for the
// isometric camera looking along (1, -1, 1): every screen cell (u, w) holds one tile on a
// terrace of height h at (u - h, h, w - h), so neighbouring screen cells on different terraces
// are joined only through the line of sight. Pillars on some tiles make walls; a few screen
// cells are left empty as holes.
#include "world/GridPos.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace qv::bench {

struct PathLevel {
    std::vector<GridPos> cells;
    GridPos start; // the tile the player stands on
    GridPos goal;
};

namespace detail {

inline std::uint32_t Hash(std::int32_t a, std::int32_t b, std::uint32_t salt) {
    std::uint32_t h = static_cast<std::uint32_t>(a) * 73856093u ^
                      static_cast<std::uint32_t>(b) * 19349663u ^ salt * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// A side x side screen of terraces `block` cells wide. Each terrace lies one cell lower than the
// one before it (away from the camera), give or take up to `maxStep`: edges that step down or
// stay level join (through the line of sight or plainly); where a terrace rises instead, the
// edge is a cliff that joins nothing.
inline PathLevel Terraces(std::int32_t side, std::int32_t block, std::int32_t maxStep,
                          std::uint32_t salt) {
    PathLevel level;
    std::vector<GridPos> pillars;
    const auto height = [&](std::int32_t u, std::int32_t w) {
        const std::int32_t a = u / block;
        const std::int32_t b = w / block;
        const auto r =
            static_cast<std::int32_t>(Hash(a, b, salt) % static_cast<std::uint32_t>(maxStep + 1));
        return -a - b - r;
    };
    for (std::int32_t u = 0; u < side; ++u) {
        for (std::int32_t w = 0; w < side; ++w) {
            const bool corner = (u == 0 && w == 0) || (u == side - 1 && w == side - 1);
            const std::uint32_t r = Hash(u, w, salt + 1) % 100;
            if (!corner && r < 4) {
                continue; // hole
            }
            const std::int32_t h = height(u, w);
            const GridPos cell{u - h, h, w - h};
            level.cells.push_back(cell);
            if (!corner && r >= 97) {
                pillars.push_back(cell + GridPos{0, 1, 0});
            }
            if (u == 0 && w == 0) {
                level.start = cell;
            }
            if (u == side - 1 && w == side - 1) {
                level.goal = cell;
            }
        }
    }
    // A pillar may fall on the terrace cell of another screen cell; that one stays.
    std::unordered_set<GridPos, GridPosHash> filled(level.cells.begin(), level.cells.end());
    for (GridPos p : pillars) {
        if (filled.insert(p).second) {
            level.cells.push_back(p);
        }
    }
    return level;
}

} // namespace detail

// A level of the usual size: about 60 tiles on nine terraces.
inline PathLevel TypicalLevel() {
    return detail::Terraces(8, 3, 2, 7);
}

// At least side * side * 0.96 tiles; side 150 gives more than 20,000.
inline PathLevel StressLevel(std::int32_t side = 150) {
    return detail::Terraces(side, 10, 2, 11);
}

} // namespace qv::bench
