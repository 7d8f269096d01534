#pragma once
// The cell -> tile registry behind World.grid. Entries are weak, so a destroyed tile reads as
// none. It also keeps a box around every cell ever filled: neighbourhood scans probe many cells
// far outside the level, and a box test answers those without a hash lookup.
#include "platform/core/Handle.h"
#include "world/GridPos.h"
#include "world/Tile.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace qv {

class TileGrid {
public:
    using Map = std::unordered_map<GridPos, Handle<Tile>, GridPosHash>;

    // The live tile at `p`, or null.
    Tile* Find(GridPos p) const {
        if (p.x < min_.x || p.x > max_.x || p.y < min_.y || p.y > max_.y || p.z < min_.z ||
            p.z > max_.z) {
            return nullptr;
        }
        auto it = cells_.find(p);
        return it == cells_.end() ? nullptr : it->second.get();
    }
    void Set(GridPos p, Tile* t) {
        cells_[p] = Handle<Tile>(t);
        min_ = {std::min(min_.x, p.x), std::min(min_.y, p.y), std::min(min_.z, p.z)};
        max_ = {std::max(max_.x, p.x), std::max(max_.y, p.y), std::max(max_.z, p.z)};
    }
    // The box only grows: it stays a superset of the filled cells, which is all Find needs.
    void Erase(GridPos p) { cells_.erase(p); }
    void Reserve(std::size_t n) { cells_.reserve(n); }
    std::size_t size() const { return cells_.size(); }
    // Every entry, including cells whose tile has been destroyed since it registered.
    const Map& entries() const { return cells_; }

private:
    static constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    static constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    Map cells_;
    GridPos min_{kMax, kMax, kMax};
    GridPos max_{kMin, kMin, kMin};
};

} // namespace qv
