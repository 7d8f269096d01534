#pragma once
// Where a fall leads, judged by what the camera shows. The figure drops cell by cell along its
// up axis. At each cell two rays through its feet, half a cell to either side across the screen,
// look along the line of sight: a tile right under it is a floor; something between it and the
// camera hides it; otherwise rays away from the camera tell whether it is seen standing on a
// tile (it lands there) or in the air, after which it falls along the frontmost cells of its
// line of sight, where nothing can hide it. The player turns the plan into its fall tweens.
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "world/GridPos.h"

#include <functional>
#include <vector>

namespace qv {

class Tile;

struct FallPlan {
    // Two cells above the cell fallen from, then one point per cell fallen.
    std::vector<Vec3> trajectory;
    bool landed = false;
    RaycastHit hit1, hit2; // the last pair of rays
    // Diagnostics: where the rays that hit started and where they hit.
    std::vector<Vec3> rayOrigins, rayHits;
};

struct FallView {
    Vec3 up;
    Vec3 cameraForward;
    Vec3 cameraPosition;
    int maxCells = 25;
    // The tile a ray's hit stands for, if any (a tile, or a push block's face for its block).
    std::function<Tile*(const RaycastHit&)> landingTile;
    // The figure moves to the first cell at once, before the later cells are tested.
    std::function<void(const Vec3&)> placeAtFirstCell;
};

FallPlan PlanFall(GridPos cell, const FallView& view);

} // namespace qv
