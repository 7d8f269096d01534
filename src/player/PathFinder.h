#pragma once
// The walk the player takes to a tapped tile: an A* search over the tile neighbourhood for a
// walker standing along `up`. A step counts only when each tile lists the other as a neighbour,
// every step costs one, and the heuristic is the straight distance between cells. Of equal
// fvals the node that entered the open set first is expanded first, so paths come out exactly
// as with a plain list kept in insertion order (bench/pathfinding holds that reference).
#include "platform/core/Handle.h"
#include "world/GridPos.h"

#include <optional>
#include <vector>

namespace qv {

class Tile;

// Tiles to walk; the top (the next step) is the back.
using TilePath = std::vector<Handle<Tile>>;

// One tile reached by the search.
class AstarNode {
public:
    AstarNode(Tile* t, GridPos destination, AstarNode* precedingNode);

    AstarNode* precedingNode; // none for the start node
    Tile* t;
    float cost = 1.0f;
    float hval; // straight-line distance from the tile's cell to the destination's
    float gval; // cost of the path up to and including this node
    float fval() const { return hval + gval; }

    // Takes the new preceding node when it has the shorter path.
    void UpdateGVal(AstarNode* newprecedingNode);
};

// The path from `start` to `destination`, or none (logging "No path found.") when there is no
// path or no destination. Empty when `start` is the destination.
std::optional<TilePath> FindPath(Tile* start, Tile* destination, GridPos up);

} // namespace qv
