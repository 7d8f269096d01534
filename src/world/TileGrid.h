#pragma once
// The cell -> tile registry behind World.grid. Entries are weak, so a destroyed tile reads as
// none. Neighbourhood scans probe many cells per step of a path search, mostly empty ones, so
// lookups are the hot path: a box around every cell ever filled and a bit per cell of that box
// answer the probes of empty cells; filled ones go to an open-addressed table (linear probing,
// at most half full).
#include "platform/core/Handle.h"
#include "world/GridPos.h"
#include "world/Tile.h"

#include <cstddef>
#include <cstdint>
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
        if (!MayHold(p)) {
            return nullptr;
        }
        for (std::size_t i = GridPosHash{}(p)&mask_;; i = (i + 1) & mask_) {
            if (!keys_[i].used) {
                return nullptr;
            }
            if (keys_[i].cell == p) {
                // The same answer as tiles_[i].get(), without leaving the probed line.
                return keys_[i].life->alive ? keys_[i].tile : nullptr;
            }
        }
    }
    TileGrid() { ++version_; }

    // Stores `t` at `p`, replacing what was there; null empties the cell.
    void Set(GridPos p, Tile* t);
    void Erase(GridPos p);
    std::size_t size() const { return count_; }
    // Changes with every change of any grid (a cell set or emptied, a new grid, a tile gone),
    // never back to an earlier value: what was worked out from the grid holds while it stays.
    static std::uint64_t version() { return version_; }
    static void Changed() { ++version_; }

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
    // The tile and its life token are kept alive by the handle in tiles_ at the same index.
    struct Key {
        GridPos cell;
        bool used = false;
        Tile* tile = nullptr;
        const LifeToken* life = nullptr;
    };
    // Whether the cell's bit is set; every cell when the box is too big for bits.
    bool MayHold(GridPos p) const {
        if (bitsStale_) {
            RebuildBits();
        }
        if (bits_.empty()) {
            return true;
        }
        const std::size_t i = BitIndex(p);
        return (bits_[i >> 6] >> (i & 63)) & 1u;
    }
    std::size_t BitIndex(GridPos p) const {
        return (static_cast<std::size_t>(p.x - bitsMin_.x) * bitsY_ +
                static_cast<std::size_t>(p.y - bitsMin_.y)) *
                   bitsZ_ +
               static_cast<std::size_t>(p.z - bitsMin_.z);
    }
    std::size_t Slot(GridPos p) const;
    void Grow();
    // Sizes the bits to the box and sets them from the entries.
    void RebuildBits() const;

    static constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    static constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // Never empty, so Find needs no size test; an empty grid's box is inside out.
    std::vector<Key> keys_ = std::vector<Key>(16);
    std::vector<Handle<Tile>> tiles_ = std::vector<Handle<Tile>>(16);
    std::size_t mask_ = 15;
    std::size_t count_ = 0;
    static inline std::uint64_t version_ = 0;
    // Only grows: a superset of the filled cells is all Find needs.
    GridPos min_{kMax, kMax, kMax};
    GridPos max_{kMin, kMin, kMin};
    // Bits over the box as of their last rebuild; rebuilt on the first lookup after the box
    // outgrew them.
    mutable std::vector<std::uint64_t> bits_;
    mutable GridPos bitsMin_{0, 0, 0};
    mutable std::size_t bitsY_ = 0, bitsZ_ = 0;
    mutable bool bitsStale_ = false;
};

} // namespace qv
