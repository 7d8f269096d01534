#include "player/Player.h"

#include "input/InputManager.h"
#include "platform/core/Log.h"
#include "world/Tile.h"
#include "world/World.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <queue>
#include <unordered_map>

namespace qv {

namespace {

// Squared length in 32-bit integers, wrapping as the integer arithmetic of the level data does.
std::int32_t SquaredLength(GridPos d) {
    const auto sq = [](std::int32_t v) {
        return static_cast<std::uint32_t>(v) * static_cast<std::uint32_t>(v);
    };
    return static_cast<std::int32_t>(sq(d.x) + sq(d.y) + sq(d.z));
}

} // namespace

Player::AstarNode::AstarNode(Tile* tile, GridPos destination, AstarNode* preceding)
    : precedingNode(preceding), t(tile),
      hval(std::sqrt(static_cast<float>(SquaredLength(destination - tile->pos)))),
      gval((preceding ? preceding->gval : 0.0f) + cost) {}

void Player::AstarNode::UpdateGVal(AstarNode* newprecedingNode) {
    if (newprecedingNode && precedingNode && newprecedingNode->gval < precedingNode->gval) {
        precedingNode = newprecedingNode;
        gval = newprecedingNode->gval + cost;
    }
}

void Player::Awake() {
    instance = this;
}

GridPos Player::GetCurrentPosition() const {
    return World::GetCoordinates(transform().position() - transform().up());
}

Tile* Player::TryGetCurrentTile() const {
    return World::TryGetTile(GetCurrentPosition());
}

void Player::MoveTo(Tile* t, Callback callback) {
    if (!InputManager::MayNavigate()) {
        return;
    }
    onMoveEnd = std::move(callback);
    if (currentTarget.get() == t) {
        return;
    }
    std::optional<TileStack> p = FindPathTo(t);
    if (p && !p->empty()) {
        path = std::move(*p);
        currentTarget = t;
    }
}

// The search expands open nodes by the smallest fval, ties to the node that entered the open
// set first: a heap on (fval, entry number) gives the same order as re-sorting a list that
// keeps insertion order. A node whose gval drops is pushed again under its old entry number;
// the outdated heap entry is recognised by its version and skipped.
std::optional<Player::TileStack> Player::FindPathTo(Tile* destination) {
    Tile* start = TryGetCurrentTile();
    if (!start) {
        Log::Info("could not retrieve player position");
        return std::nullopt;
    }
    if (!destination) {
        Log::Info("No path found.");
        return std::nullopt;
    }
    const GridPos up = World::GetCoordinates(transform().up());
    const GridPos goal = destination->pos;

    struct Visit {
        AstarNode* node = nullptr;
        std::uint32_t entry = 0;   // order of entering the open set
        std::uint32_t version = 0; // bumped whenever the node's fval drops
        bool closed = false;
        bool listed = false; // neighbours computed
        std::uint32_t first = 0, count = 0;
    };
    struct HeapItem {
        float f;
        std::uint32_t entry;
        std::uint32_t version;
        Tile* tile;
        bool operator>(const HeapItem& o) const { return f != o.f ? f > o.f : entry > o.entry; }
    };
    std::deque<AstarNode> nodes;
    std::unordered_map<Tile*, Visit> visits;
    std::vector<Tile*> lists; // every tile's neighbour list, computed once per search
    std::priority_queue<HeapItem, std::vector<HeapItem>, std::greater<>> open;
    std::uint32_t entries = 0;

    // The grid does not change during the search, so a tile's neighbours are read once.
    const auto neighbours = [&](Visit& v, Tile* t) {
        if (!v.listed) {
            v.listed = true;
            v.first = static_cast<std::uint32_t>(lists.size());
            t->GetNeighboursByNormal(up, lists);
            v.count = static_cast<std::uint32_t>(lists.size()) - v.first;
        }
        return std::pair<std::uint32_t, std::uint32_t>{v.first, v.count};
    };
    const auto lists_contains = [&](std::uint32_t first, std::uint32_t count, Tile* t) {
        for (std::uint32_t i = first; i < first + count; ++i) {
            if (lists[i] == t) {
                return true;
            }
        }
        return false;
    };

    {
        AstarNode& n = nodes.emplace_back(start, goal, nullptr);
        Visit& v = visits[start];
        v.node = &n;
        v.entry = entries++;
        open.push({n.fval(), v.entry, 0, start});
    }
    while (!open.empty()) {
        const HeapItem item = open.top();
        open.pop();
        Visit& cv = visits[item.tile];
        if (cv.closed || item.version != cv.version) {
            continue;
        }
        AstarNode* current = cv.node;
        if (current->t == destination) {
            // Destination first, so the first step ends on top.
            TileStack result;
            for (AstarNode* n = current; n->precedingNode; n = n->precedingNode) {
                result.emplace_back(n->t);
            }
            return result;
        }
        cv.closed = true;
        const auto [first, count] = neighbours(cv, current->t);
        for (std::uint32_t i = first; i < first + count; ++i) {
            Tile* n = lists[i];
            Visit& nv = visits[n];
            // Checks without side effects come cheapest first; the outcome is the same.
            if (nv.closed) {
                continue;
            }
            // A step counts only when it is possible both ways.
            const auto [nFirst, nCount] = neighbours(nv, n);
            if (!lists_contains(nFirst, nCount, current->t)) {
                continue;
            }
            if (nv.node) {
                const float before = nv.node->gval;
                nv.node->UpdateGVal(current);
                if (nv.node->gval != before) {
                    open.push({nv.node->fval(), nv.entry, ++nv.version, n});
                }
                continue;
            }
            AstarNode& added = nodes.emplace_back(n, goal, current);
            nv.node = &added;
            nv.entry = entries++;
            open.push({added.fval(), nv.entry, nv.version, n});
        }
    }
    Log::Info("No path found.");
    return std::nullopt;
}

} // namespace qv
