#pragma once
// The cell -> tile registry behind World.grid. Entries are weak, so a destroyed tile reads as
// none. Neighbourhood scans probe many cells per step of a path search, so lookups are the hot
// path: an open-addressed table (linear probing, at most half full) keeps the probed keys
// together, and a box around every cell ever filled answers probes far outside the level
// without touching the table.
#include "platform/core/Handle.h"
#include "world/GridPos.h"
#include "world/Tile.h"

#include <cstddef>
#include <limits>
#include <vector>

namespace qv {

class TileGrid {
public:
    // The live tile at `p`, or null.
    Tile* Find(GridPos p) const {
        if (p.x < min_.x || p.x > max_.x || p.y < min_.y || p.y > max_.y || p.z < min_.z ||
            p.z > max_.z) {
            return nullptr;
        }
        for (std::size_t i = GridPosHash{}(p)&mask_;; i = (i + 1) & mask_) {
            if (!keys_[i].used) {
                return nullptr;
            }
            if (keys_[i].cell == p) {
                return tiles_[i].get();
            }
        }
    }
    // Stores `t` at `p`, replacing what was there.
    void Set(GridPos p, Tile* t);
    void Erase(GridPos p);
    std::size_t size() const { return count_; }
    // A box holding every filled cell (it may be larger); false when nothing was ever filled.
    bool Bounds(GridPos& min, GridPos& max) const {
        min = min_;
        max = max_;
        return min_.x <= max_.x;
    }

    // Calls fn(cell, tile) for every cell whose tile is alive, in no particular order.
    template <class F> void ForEach(F&& fn) const {
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (Tile* t = keys_[i].used ? tiles_[i].get() : nullptr) {
                fn(keys_[i].cell, t);
            }
        }
    }

private:
    struct Key {
        GridPos cell;
        bool used = false;
    };
    std::size_t Slot(GridPos p) const;
    void Grow();

    static constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    static constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // Never empty, so Find needs no size test; an empty grid's box is inside out.
    std::vector<Key> keys_ = std::vector<Key>(16);
    std::vector<Handle<Tile>> tiles_ = std::vector<Handle<Tile>>(16);
    std::size_t mask_ = 15;
    std::size_t count_ = 0;
    // Only grows: a superset of the filled cells is all Find needs.
    GridPos min_{kMax, kMax, kMax};
    GridPos max_{kMin, kMin, kMin};
};

} // namespace qv
