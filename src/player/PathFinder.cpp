#include "player/PathFinder.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "world/IsoView.h"
#include "world/Tile.h"
#include "world/TileGrid.h"
#include "world/Walker.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace qv {

namespace {

// Squared length in 32-bit integers, wrapping as the integer arithmetic of the level data does.
std::int32_t SquaredLength(GridPos d) {
    const auto sq = [](std::int32_t v) {
        return static_cast<std::uint32_t>(v) * static_cast<std::uint32_t>(v);
    };
    return static_cast<std::int32_t>(sq(d.x) + sq(d.y) + sq(d.z));
}

// Neighbour lists kept from one search to the next, in slots the tiles carry. They hold while
// the grid and the view they were read with stay the same: a change of any grid (a tile placed,
// taken away or destroyed), of the up axes or of the camera's line of sight starts a new
// generation, which drops them all. That check is the cache's one reset point.
class NeighbourCache {
public:
    struct Key {
        std::uint64_t grid = 0;
        GridPos up;
        GridPos walkerUp;
        const Camera* camera = nullptr;
        bool iso = false;
        GridPos sight;
        bool operator==(const Key&) const = default;
    };
    struct Slot {
        Tile* tile = nullptr;
        bool listed = false;
        bool ownView = false; // the tile sees through another camera: never cached
        std::uint32_t first = 0, count = 0;
    };

    void Use(const Key& key) {
        if (!(key == key_) || generation_ == 0) {
            key_ = key;
            ++generation_;
            slots_.clear();
            lists_.clear();
        }
    }

    std::uint32_t SlotOf(Tile* t) {
        if (t->searchGeneration != generation_) {
            t->searchGeneration = generation_;
            t->searchSlot = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back({t});
        }
        return t->searchSlot;
    }
    std::size_t size() const { return slots_.size(); }

    // Where a tile's neighbour list is: in the cache, or appended to `scratch` for a tile that
    // is not cached. Read by index, as later lists may move the buffers.
    struct Range {
        const std::vector<Tile*>* buffer;
        std::uint32_t first, count;
        Tile* operator[](std::uint32_t i) const { return (*buffer)[first + i]; }
    };
    Range List(std::uint32_t slot, GridPos up, std::vector<Tile*>& scratch) {
        Slot& s = slots_[slot];
        if (!s.listed) {
            s.listed = true;
            s.ownView = s.tile->mainCam.get() != key_.camera;
            if (!s.ownView) {
                s.first = static_cast<std::uint32_t>(lists_.size());
                s.tile->GetNeighboursByNormal(up, lists_);
                s.count = static_cast<std::uint32_t>(lists_.size()) - s.first;
            }
        }
        if (s.ownView) {
            const auto first = static_cast<std::uint32_t>(scratch.size());
            s.tile->GetNeighboursByNormal(up, scratch);
            return {&scratch, first, static_cast<std::uint32_t>(scratch.size()) - first};
        }
        return {&lists_, s.first, s.count};
    }

private:
    Key key_;
    std::uint32_t generation_ = 0;
    std::vector<Slot> slots_;
    std::vector<Tile*> lists_;
};

// What one search needs per tile, by cache slot; reused by the next search.
struct Visit {
    std::uint32_t search = 0;  // the search this record belongs to
    std::uint32_t entry = 0;   // order of entering the open set
    std::uint32_t version = 0; // bumped whenever the node's fval drops
    bool closed = false;
    AstarNode* node = nullptr;
};

struct HeapItem {
    float f;
    std::uint32_t entry;
    std::uint32_t version;
    std::uint32_t slot;
    // The heap's top is the smallest (fval, entry).
    bool operator<(const HeapItem& o) const { return f != o.f ? f > o.f : entry > o.entry; }
};

// The buffers of a search, kept between searches so a search allocates nothing once warm.
struct Search {
    NeighbourCache cache;
    std::vector<Visit> visits;
    std::deque<AstarNode> nodes;
    std::vector<HeapItem> open;
    std::vector<Tile*> scratch;
    std::uint32_t id = 0;

    Visit& VisitOf(std::uint32_t slot) {
        if (slot >= visits.size()) {
            visits.resize(std::max<std::size_t>(cache.size(), visits.size() * 2));
        }
        Visit& v = visits[slot];
        if (v.search != id) {
            v = Visit{};
            v.search = id;
        }
        return v;
    }
};

Search& TheSearch() {
    static Search search;
    return search;
}

NeighbourCache::Key ViewKey(const Tile::ViewPin& view, const Camera* camera, GridPos up) {
    NeighbourCache::Key k;
    k.grid = TileGrid::version();
    k.up = up;
    k.walkerUp = view.walkerUp();
    k.camera = camera;
    k.iso = view.iso();
    k.sight = view.sight();
    return k;
}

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
    Search& st = TheSearch();
    // The view once for the whole search, for the tiles that share the start tile's camera.
    const Camera* camera = start->mainCam.get();
    const Tile::ViewPin view(camera);
    st.cache.Use(ViewKey(view, camera, up));
    ++st.id;
    st.nodes.clear();
    st.open.clear();
    st.scratch.clear();
    std::uint32_t entries = 0;

    {
        const std::uint32_t slot = st.cache.SlotOf(start);
        Visit& v = st.VisitOf(slot);
        v.node = &st.nodes.emplace_back(start, goal, nullptr);
        v.entry = entries++;
        st.open.push_back({v.node->fval(), v.entry, 0, slot});
    }
    while (!st.open.empty()) {
        std::pop_heap(st.open.begin(), st.open.end());
        const HeapItem item = st.open.back();
        st.open.pop_back();
        Visit& cv = st.VisitOf(item.slot);
        if (cv.closed || item.version != cv.version) {
            continue;
        }
        AstarNode* current = cv.node;
        if (current->t == destination) {
            // Destination first, so the first step ends on top.
            TilePath result;
            for (AstarNode* n = current; n->precedingNode; n = n->precedingNode) {
                result.emplace_back(n->t);
            }
            return result;
        }
        cv.closed = true;
        const NeighbourCache::Range list = st.cache.List(item.slot, up, st.scratch);
        for (std::uint32_t i = 0; i < list.count; ++i) {
            Tile* n = list[i];
            const std::uint32_t ni = st.cache.SlotOf(n);
            // Checks without side effects come cheapest first; the outcome is the same.
            if (st.VisitOf(ni).closed) {
                continue;
            }
            // A step counts only when it is possible both ways.
            const NeighbourCache::Range back = st.cache.List(ni, up, st.scratch);
            bool both = false;
            for (std::uint32_t k = 0; k < back.count && !both; ++k) {
                both = back[k] == current->t;
            }
            if (!both) {
                continue;
            }
            Visit& nv = st.VisitOf(ni);
            if (nv.node) {
                const float before = nv.node->gval;
                nv.node->UpdateGVal(current);
                if (nv.node->gval != before) {
                    st.open.push_back({nv.node->fval(), nv.entry, ++nv.version, ni});
                    std::push_heap(st.open.begin(), st.open.end());
                }
                continue;
            }
            nv.node = &st.nodes.emplace_back(n, goal, current);
            nv.entry = entries++;
            st.open.push_back({nv.node->fval(), nv.entry, nv.version, ni});
            std::push_heap(st.open.begin(), st.open.end());
        }
    }
    Log::Info("No path found.");
    return std::nullopt;
}

} // namespace qv
