/*
 * Keeps the table, the box and the bits in step as cells are filled and emptied. Set, Erase and
 * Grow all find their place through Slot. Set widens the box and then either sets one bit or marks
 * the bits stale, and RebuildBits works them out again from the table. keys_ and tiles_ run in
 * parallel, so an entry has to move in both at once.
 */
#include "world/TileGrid.h"

#include <algorithm>
#include <utility>

namespace qv {

// Gives the slot holding `p`, or else the free slot where it belongs; callers tell which by
// `used`. With mask 15, a home of 14 and other cells in 14 and 15, the probe wraps to 0.
std::size_t TileGrid::Slot(GridPos p) const {
    std::size_t i = GridPosHash{}(p)&mask_;
    while (keys_[i].used && !(keys_[i].cell == p)) {
        i = (i + 1) & mask_;
    }
    return i;
}

void TileGrid::Set(GridPos p, Tile* t) {
    ++version_;
    if (!t) {
        Erase(p);
        return;
    }
    // Growing moves entries, so it comes before Slot. With 16 slots and 8 entries, 9 * 2 = 18
    // exceeds 16 and the table doubles.
    if ((count_ + 1) * 2 > keys_.size()) {
        Grow();
    }
    const std::size_t i = Slot(p);
    if (!keys_[i].used) {
        ++count_;
    }
    tiles_[i] = Handle<Tile>(t);
    keys_[i] = {p, true, t, t->lifeToken().get()};
    const GridPos oldMin = min_, oldMax = max_;
    min_ = {std::min(min_.x, p.x), std::min(min_.y, p.y), std::min(min_.z, p.z)};
    max_ = {std::max(max_.x, p.x), std::max(max_.y, p.y), std::max(max_.z, p.z)};
    if (!(min_ == oldMin) || !(max_ == oldMax)) {
        bitsStale_ = true;
    } else if (!bitsStale_ && !bits_.empty()) {
        const std::size_t b = BitIndex(p);
        bits_[b >> 6] |= std::uint64_t{1} << (b & 63);
    }
}

void TileGrid::RebuildBits() const {
    bitsStale_ = false;
    bits_.clear();
    const std::int64_t x = std::int64_t{max_.x} - min_.x + 1;
    const std::int64_t y = std::int64_t{max_.y} - min_.y + 1;
    const std::int64_t z = std::int64_t{max_.z} - min_.z + 1;
    // Past 64 million cells (8 MB; a level of far-apart pieces) the box alone has to do.
    constexpr std::int64_t kMaxCells = std::int64_t{1} << 26;
    // Divides before multiplying, since the product of three wide sides could overflow.
    if (x <= 0 || y <= 0 || z <= 0 || x > kMaxCells / y || x * y > kMaxCells / z) {
        return;
    }
    bitsMin_ = min_;
    bitsY_ = static_cast<std::size_t>(y);
    bitsZ_ = static_cast<std::size_t>(z);
    bits_.assign(static_cast<std::size_t>((x * y * z + 63) / 64), 0);
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i].used) {
            const std::size_t b = BitIndex(keys_[i].cell);
            bits_[b >> 6] |= std::uint64_t{1} << (b & 63);
        }
    }
}

void TileGrid::Erase(GridPos p) {
    ++version_;
    std::size_t hole = Slot(p);
    if (!keys_[hole].used) {
        return;
    }
    // Backward-shift deletion: pull later members of the probe run into the hole, so every
    // key stays reachable from its home slot without tombstones.
    for (std::size_t j = (hole + 1) & mask_; keys_[j].used; j = (j + 1) & mask_) {
        // With the hole at 15 and j at 0, a home of 14 may move back, but a home of 0 must stay:
        // its probe starts at 0 and would not reach 15.
        const std::size_t home = GridPosHash{}(keys_[j].cell) & mask_;
        // Movable unless its home lies cyclically in (hole, j].
        const bool homeAfterHole =
            hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
        if (!homeAfterHole) {
            keys_[hole] = keys_[j];
            tiles_[hole] = std::move(tiles_[j]);
            hole = j;
        }
    }
    keys_[hole] = {};
    tiles_[hole] = {};
    --count_;
    if (!bitsStale_ && !bits_.empty()) {
        const std::size_t b = BitIndex(p);
        bits_[b >> 6] &= ~(std::uint64_t{1} << (b & 63));
    }
}

void TileGrid::Grow() {
    std::vector<Key> keys = std::move(keys_);
    std::vector<Handle<Tile>> tiles = std::move(tiles_);
    keys_.assign(keys.size() * 2, Key{});
    tiles_.assign(keys.size() * 2, Handle<Tile>());
    // Slot reads mask_, so it must fit the new size before entries are placed.
    mask_ = keys_.size() - 1;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].used) {
            const std::size_t j = Slot(keys[i].cell);
            keys_[j] = keys[i];
            tiles_[j] = std::move(tiles[i]);
        }
    }
}

} // namespace qv
