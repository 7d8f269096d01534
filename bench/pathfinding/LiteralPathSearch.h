#pragma once
// The path search in its plainest form: an open list kept in insertion order, a stable sort by
// fval for every pick, and linear searches of the open and closed lists. FindPath
// (player/PathFinder.h) must give exactly its results; this is the reference it is measured and
// checked against.
#include "platform/core/Log.h"
#include "player/PathFinder.h"
#include "player/Player.h"
#include "world/Tile.h"
#include "world/World.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

namespace qv::bench {

inline std::optional<Player::TileStack> LiteralFindPathTo(const Player& player, Tile* destination) {
    using Node = AstarNode;
    Tile* start = player.TryGetCurrentTile();
    if (!start) {
        Log::Info("could not retrieve player position");
        return std::nullopt;
    }
    const GridPos up = World::GetCoordinates(player.transform().up());
    std::deque<Node> store;
    std::vector<Node*> open{&store.emplace_back(start, destination->pos, nullptr)};
    std::vector<Node*> closed;
    while (!open.empty()) {
        std::vector<Node*> sorted = open;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Node* a, const Node* b) { return a->fval() < b->fval(); });
        Node* current = sorted.front();
        if (current->t == destination) {
            Player::TileStack path;
            for (Node* n = current; n->precedingNode; n = n->precedingNode) {
                path.emplace_back(n->t);
            }
            return path;
        }
        closed.push_back(current);
        open.erase(std::find(open.begin(), open.end(), current));
        for (Tile* n : current->t->GetNeighboursByNormal(up)) {
            const std::vector<Tile*> back = n->GetNeighboursByNormal(up);
            if (std::find(back.begin(), back.end(), current->t) == back.end()) {
                continue;
            }
            const auto holds = [n](const Node* node) { return node->t == n; };
            if (std::any_of(closed.begin(), closed.end(), holds)) {
                continue;
            }
            if (auto it = std::find_if(open.begin(), open.end(), holds); it != open.end()) {
                (*it)->UpdateGVal(current);
                continue;
            }
            open.push_back(&store.emplace_back(n, destination->pos, current));
        }
    }
    Log::Info("No path found.");
    return std::nullopt;
}

} // namespace qv::bench
