/*
 * Turns the visible renderers into sorted draw items, then into batches that each cover a run of
 * the instance array. Sorting puts equal draws side by side, and AddBatches merges only
 * neighbours. Opaque batches come first, so blended ones are drawn over them.
 */
#include "platform/render/RenderQueue.h"

#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qv {

namespace {

// A float as an integer that sorts like the float (for back-to-front keys).
uint32_t SortableBits(float f) {
    const uint32_t u = std::bit_cast<uint32_t>(f);
    // Negative floats have all bits flipped, as a larger magnitude must sort lower; others only
    // gain the top bit. So -1 becomes 0x407FFFFF and 1 becomes 0xBF800000.
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

bool SameDraw(const DrawItem& x, const DrawItem& y) {
    return x.mesh == y.mesh && x.mainTexture == y.mainTexture && x.material->SameBatch(*y.material);
}

} // namespace

void RenderQueue::Build(const Camera& camera) {
    items_.clear();
    opaque_.clear();
    blended_.clear();
    batches_.clear();
    instances_.clear();
    const uint32_t mask = static_cast<uint32_t>(camera.cullingMask);
    for (const Renderer* r : Renderer::all()) {
        const int layer = r->gameObject()->layer;
        // The range test must precede the shift, which is undefined for a negative or too large
        // count.
        if (layer < 0 || layer > 31 || !(mask & (1u << layer)) || !r->isActiveAndEnabled()) {
            continue;
        }
        r->CollectDraws(camera, items_);
    }
    for (uint32_t i = 0; i < items_.size(); ++i) {
        const DrawItem& d = items_[i];
        if (d.material->transparent()) {
            // Queue, then sorting order, then far to near.
            const uint64_t queue = static_cast<uint32_t>(d.material->renderQueue()) ^ 0x80000000u;
            // Flipping the top bit makes signed values sort as unsigned: -1 becomes 0x7FFFFFFF,
            // just below 0 at 0x80000000.
            const uint64_t order = static_cast<uint32_t>(d.sortingOrder) ^ 0x80000000u;
            // Inverting the depth bits puts the greatest depth first.
            blended_.push_back(
                {(queue << 32) | order, ~static_cast<uint64_t>(SortableBits(d.depth)), i});
        } else {
            const uint64_t tex = reinterpret_cast<uintptr_t>(d.mainTexture);
            opaque_.push_back(
                {(static_cast<uint64_t>(d.mesh->id()) << 32) ^ tex, d.material->batchKey(), i});
        }
    }
    auto less = [](const SortKey& x, const SortKey& y) {
        // The item index breaks ties, so equal keys keep the order of collection although
        // std::sort is not stable.
        return x.a != y.a ? x.a < y.a : (x.b != y.b ? x.b < y.b : x.item < y.item);
    };
    std::sort(opaque_.begin(), opaque_.end(), less);
    std::sort(blended_.begin(), blended_.end(), less);
    instances_.reserve(items_.size());
    AddBatches(opaque_, false);
    AddBatches(blended_, true);
}

void RenderQueue::AddBatches(const std::vector<SortKey>& order, bool transparent) {
    const DrawItem* prev = nullptr;
    for (const SortKey& k : order) {
        const DrawItem& d = items_[k.item];
        // SameDraw compares the real fields, so two draws whose keys happen to match are not
        // merged wrongly. Blended draws in the order A, B, A stay three batches.
        if (!prev || !SameDraw(*prev, d)) {
            DrawBatch b;
            b.mesh = d.mesh;
            b.material = d.material;
            b.mainTexture = d.mainTexture;
            b.firstInstance = static_cast<uint32_t>(instances_.size());
            b.transparent = transparent;
            batches_.push_back(b);
        }
        instances_.push_back(d.instance);
        ++batches_.back().instanceCount;
        prev = &d;
    }
}

} // namespace qv
