#include "world/World.h"

#include "platform/core/Log.h"
#include "world/Tile.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Whole numbers beyond the 32-bit range (or NaN, from broken content) would be undefined to
// convert; they saturate instead.
std::int32_t ToInt32(double whole) {
    if (std::isnan(whole)) {
        return 0;
    }
    return static_cast<std::int32_t>(std::clamp(whole, -2147483648.0, 2147483647.0));
}

std::int32_t RoundHalfToEven(double x) {
    const double whole = std::trunc(x);
    const double f = x - whole; // exact; both carry the sign of x
    const auto even = [whole] { return std::fmod(whole, 2.0) == 0.0; };
    if (x >= 0) {
        if (f != 0.5) {
            return ToInt32(std::floor(x + 0.5));
        }
        return ToInt32(even() ? whole : whole + 1);
    }
    if (f != -0.5) {
        return ToInt32(std::ceil(x - 0.5));
    }
    return ToInt32(even() ? whole : whole - 1);
}

} // namespace

void World::Awake() {
    grid_ = TileGrid();
}

GridPos World::GetCoordinates(const Vec3& pos) {
    return {RoundHalfToEven(pos.x), RoundHalfToEven(pos.y), RoundHalfToEven(pos.z)};
}

void World::RegisterTile(Tile* t, GridPos pos) {
    if (!t) {
        return;
    }
    Tile* there = grid_.Find(pos);
    if (!there) {
        grid_.Set(pos, t);
    } else if (there != t) {
        Log::Error("trying to register Tile " + t->name() + " at position " + pos.ToString() +
                       ", but different Tile " + there->name() +
                       " is already registered at the same spot.",
                   t);
    }
}

void World::DeRegisterTile(Tile* t, GridPos pos) {
    Tile* there = grid_.Find(pos);
    if (!there) {
        return;
    }
    if (there == t) {
        grid_.Erase(pos);
        return;
    }
    Log::Error("DeRegisterTile called on position " + pos.ToString() + " for tile " +
                   (t ? t->ToString() : std::string("null")) + " but registered tile is " +
                   there->ToString(),
               t ? t->gameObject() : nullptr);
}

} // namespace qv
