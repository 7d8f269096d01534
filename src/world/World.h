#pragma once
// The level's registry of tiles: which tile fills which grid cell. Every question whether a
// cell is filled is a lookup here, never a look at the scene. All data is class-wide, so every
// part of the game reaches it without a reference; the level's World resets it when created.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "world/GridPos.h"
#include "world/TileGrid.h"

namespace qv {

class Tile;

class World : public Component {
    QV_COMPONENT(World)
public:
    static void RegisterTile(Tile* t, GridPos pos);
    static void DeRegisterTile(Tile* t, GridPos pos);
    static Tile* TryGetTile(GridPos pos) { return grid_.Find(pos); }
    static Tile* TryGetTile(const Vec3& v3pos) { return TryGetTile(GetCoordinates(v3pos)); }
    // Rounds each component to the nearest integer, halves to even.
    static GridPos GetCoordinates(const Vec3& pos);

    static TileGrid& grid() { return grid_; }
    static void SetGrid(TileGrid g) { grid_ = std::move(g); }

protected:
    // Runs before any other component of the level exists, and before any tile registers.
    void Awake() override;

private:
    static inline TileGrid grid_;
};

} // namespace qv
