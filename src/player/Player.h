#pragma once
// The controller of the player character, one per level, reachable as Player::instance.
// This part holds the A* search over the tile neighbourhood that turns a tapped tile into a
// path, and the walk request that stores it.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "world/GridPos.h"

#include <functional>
#include <optional>
#include <vector>

namespace qv {

class Tile;

class Player : public Component {
    QV_COMPONENT(Player)
public:
    // An action run when a walk arrives.
    using Callback = std::function<void()>;
    // Tiles to walk; the top (the next step) is the back.
    using TileStack = std::vector<Handle<Tile>>;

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

    static inline Handle<Player> instance;

    TileStack path;             // tiles still to walk
    Handle<Tile> currentTarget; // destination of the walk in progress
    Callback onMoveEnd;         // run when the walk arrives
    bool dead = false;          // between a deadly fall or collision and the reset it causes

    // The path from the tile under the player to `destination`, or none when there is no path
    // or no tile under the player. Empty when the player already stands on `destination`.
    std::optional<TileStack> FindPathTo(Tile* destination);
    // Requests a walk to `t`, then `callback`.
    void MoveTo(Tile* t, Callback callback);

    // The cell of the tile the player stands on.
    GridPos GetCurrentPosition() const;
    Tile* TryGetCurrentTile() const;

protected:
    void Awake() override;

private:
    class SearchState;
};

} // namespace qv
