#include "player/PathFinder.h"

#include "platform/core/Log.h"
#include "world/Tile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <queue>

namespace qv {

namespace {

// Squared length in 32-bit integers, wrapping as the integer arithmetic of the level data does.
std::int32_t SquaredLength(GridPos d) {
    const auto sq = [](std::int32_t v) {
        return static_cast<std::uint32_t>(v) * static_cast<std::uint32_t>(v);
    };
    return static_cast<std::int32_t>(sq(d.x) + sq(d.y) + sq(d.z));
}

// Per-search record of a tile, found through a small open-addressed table keyed by the tile.
class SearchState {
public:
    struct Visit {
        AstarNode* node = nullptr;
        std::uint32_t entry = 0;   // order of entering the open set
        std::uint32_t version = 0; // bumped whenever the node's fval drops
        bool closed = false;
        bool listed = false; // neighbours computed
        std::uint32_t first = 0, count = 0;
    };

    // The record of `t`, made on first use.
    std::uint32_t IndexOf(Tile* t) {
        if ((visits.size() + 1) * 2 > slots_.size()) {
            Grow();
        }
        std::size_t i = Home(t);
        for (; slots_[i].first; i = (i + 1) & mask_) {
            if (slots_[i].first == t) {
                return slots_[i].second;
            }
        }
        slots_[i] = {t, static_cast<std::uint32_t>(visits.size())};
        visits.emplace_back();
        return slots_[i].second;
    }

    std::vector<Visit> visits;
    std::deque<AstarNode> nodes;
    std::vector<Tile*> lists; // every tile's neighbour list, computed once per search

private:
    std::size_t Home(const Tile* t) const {
        auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t));
        h = (h >> 4) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h >> 32) & mask_;
    }
    void Grow() {
        std::vector<std::pair<Tile*, std::uint32_t>> old = std::move(slots_);
        slots_.assign(old.size() * 2, {nullptr, 0});
        mask_ = slots_.size() - 1;
        for (const auto& e : old) {
            if (e.first) {
                std::size_t i = Home(e.first);
                while (slots_[i].first) {
                    i = (i + 1) & mask_;
                }
                slots_[i] = e;
            }
        }
    }
    std::vector<std::pair<Tile*, std::uint32_t>> slots_ =
        std::vector<std::pair<Tile*, std::uint32_t>>(64, {nullptr, 0});
    std::size_t mask_ = 63;
};

} // namespace

AstarNode::AstarNode(Tile* tile, GridPos destination, AstarNode* preceding)
    : precedingNode(preceding), t(tile),
      hval(std::sqrt(static_cast<float>(SquaredLength(destination - tile->pos)))),
      gval((preceding ? preceding->gval : 0.0f) + cost) {}

void AstarNode::UpdateGVal(AstarNode* newprecedingNode) {
    if (newprecedingNode && precedingNode && newprecedingNode->gval < precedingNode->gval) {
        precedingNode = newprecedingNode;
        gval = newprecedingNode->gval + cost;
    }
}

// The search expands open nodes by the smallest fval, ties to the node that entered the open
// set first: a heap on (fval, entry number) gives the same order as re-sorting a list that
// keeps insertion order. A node whose gval drops is pushed again under its old entry number;
// the outdated heap entry is recognised by its version and skipped.
std::optional<TilePath> FindPath(Tile* start, Tile* destination, GridPos up) {
    if (!destination) {
        Log::Info("No path found.");
        return std::nullopt;
    }
    const GridPos goal = destination->pos;

    struct HeapItem {
        float f;
        std::uint32_t entry;
        std::uint32_t version;
        std::uint32_t visit;
        bool operator>(const HeapItem& o) const { return f != o.f ? f > o.f : entry > o.entry; }
    };
    SearchState st;
    std::priority_queue<HeapItem, std::vector<HeapItem>, std::greater<>> open;
    std::uint32_t entries = 0;
    using Visit = SearchState::Visit;

    // The grid does not change during the search, so a tile's neighbours are read once.
    const auto listOf = [&](std::uint32_t vi, Tile* t) {
        if (!st.visits[vi].listed) {
            const auto first = static_cast<std::uint32_t>(st.lists.size());
            t->GetNeighboursByNormal(up, st.lists);
            Visit& v = st.visits[vi];
            v.listed = true;
            v.first = first;
            v.count = static_cast<std::uint32_t>(st.lists.size()) - first;
        }
        return std::pair<std::uint32_t, std::uint32_t>{st.visits[vi].first, st.visits[vi].count};
    };

    {
        const std::uint32_t vi = st.IndexOf(start);
        AstarNode& n = st.nodes.emplace_back(start, goal, nullptr);
        st.visits[vi].node = &n;
        st.visits[vi].entry = entries++;
        open.push({n.fval(), st.visits[vi].entry, 0, vi});
    }
    while (!open.empty()) {
        const HeapItem item = open.top();
        open.pop();
        if (st.visits[item.visit].closed || item.version != st.visits[item.visit].version) {
            continue;
        }
        AstarNode* current = st.visits[item.visit].node;
        if (current->t == destination) {
            // Destination first, so the first step ends on top.
            TilePath result;
            for (AstarNode* n = current; n->precedingNode; n = n->precedingNode) {
                result.emplace_back(n->t);
            }
            return result;
        }
        st.visits[item.visit].closed = true;
        const auto [first, count] = listOf(item.visit, current->t);
        for (std::uint32_t i = first; i < first + count; ++i) {
            Tile* n = st.lists[i];
            const std::uint32_t ni = st.IndexOf(n);
            // Checks without side effects come cheapest first; the outcome is the same.
            if (st.visits[ni].closed) {
                continue;
            }
            // A step counts only when it is possible both ways.
            const auto [nFirst, nCount] = listOf(ni, n);
            const auto back = st.lists.begin() + nFirst;
            if (std::find(back, back + nCount, current->t) == back + nCount) {
                continue;
            }
            Visit& nv = st.visits[ni];
            if (nv.node) {
                const float before = nv.node->gval;
                nv.node->UpdateGVal(current);
                if (nv.node->gval != before) {
                    open.push({nv.node->fval(), nv.entry, ++nv.version, ni});
                }
                continue;
            }
            nv.node = &st.nodes.emplace_back(n, goal, current);
            nv.entry = entries++;
            open.push({nv.node->fval(), nv.entry, nv.version, ni});
        }
    }
    Log::Info("No path found.");
    return std::nullopt;
}

} // namespace qv
