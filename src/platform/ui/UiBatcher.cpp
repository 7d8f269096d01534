/*
 * Gathers the vertices and indices of successive elements in shared arrays, then writes them out
 * regrouped so that equal keys lie side by side. A caller runs Begin, then for each element
 * BeginElement, its vertices and indices, and EndElement, and finally Build. EndElement fixes the
 * element's depth from the earlier ones it overlaps; Build sorts by that depth and then by key.
 */
#include "platform/ui/UiBatcher.h"

#include <algorithm>
#include <numeric>

namespace qv {

void UiBatcher::Begin() {
    keys_.clear();
    elements_.clear();
    vertices_.clear();
    indices_.clear();
}

void UiBatcher::BeginElement(const Key& key) {
    auto it = std::find(keys_.begin(), keys_.end(), key);
    int k = static_cast<int>(it - keys_.begin());
    if (it == keys_.end()) {
        keys_.push_back(key);
    }
    current_ = {
        k, {}, static_cast<uint32_t>(vertices_.size()), 0, static_cast<uint32_t>(indices_.size()),
        0, 0};
    // Inverted bounds, so that the first vertex sets both corners.
    lo_ = Vec2(1e30f);
    hi_ = Vec2(-1e30f);
}

void UiBatcher::AddVertex(const UiVertex& v) {
    vertices_.push_back(v);
    lo_ = glm::min(lo_, v.position);
    hi_ = glm::max(hi_, v.position);
}

// Cuts the arrays back to where the current element began. It must not follow an EndElement that
// stored the element, whose record would then point at removed data.
void UiBatcher::CancelElement() {
    vertices_.resize(current_.firstVertex);
    indices_.resize(current_.firstIndex);
}

void UiBatcher::EndElement() {
    current_.vertexCount = static_cast<uint32_t>(vertices_.size()) - current_.firstVertex;
    current_.indexCount = static_cast<uint32_t>(indices_.size()) - current_.firstIndex;
    if (current_.indexCount == 0) {
        CancelElement();
        return;
    }
    Rect b{lo_.x, lo_.y, hi_.x - lo_.x, hi_.y - lo_.y};
    if (keys_[static_cast<size_t>(current_.key)].clip) {
        const Vec4 c = keys_[static_cast<size_t>(current_.key)].clipRect;
        // clipRect holds x, y, width, height: an element over 0..40 by 0..30 under clip (10, 10,
        // 100, 50) keeps bounds (10, 10, 30, 20). Only the bounds shrink; the vertices stay uncut.
        const Vec2 cl = glm::max(lo_, Vec2(c.x, c.y));
        const Vec2 ch = glm::min(hi_, Vec2(c.x + c.z, c.y + c.w));
        if (cl.x >= ch.x || cl.y >= ch.y) {
            CancelElement(); // clipped away entirely
            return;
        }
        b = {cl.x, cl.y, ch.x - cl.x, ch.y - cl.y};
    }
    current_.bounds = b;
    // An element must draw after every earlier one it overlaps; on the same texture it can
    // share that one's command, otherwise it goes one level up.
    int depth = 0;
    for (const Element& e : elements_) {
        if (e.bounds.Overlaps(b)) {
            // With A (key 0) at depth 0, B (key 1) over A gets 1, and C (key 0) over B gets 2.
            depth = std::max(depth, e.depth + (e.key == current_.key ? 0 : 1));
        }
    }
    current_.depth = depth;
    elements_.push_back(current_);
}

void UiBatcher::Build(UiDrawList& out) {
    out.Clear();
    std::vector<size_t> order(elements_.size());
    std::iota(order.begin(), order.end(), 0);
    // Overlapping elements of one key can share a depth, so the sort must be stable to keep their
    // drawing order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Element& ea = elements_[a];
        const Element& eb = elements_[b];
        return ea.depth != eb.depth ? ea.depth < eb.depth : ea.key < eb.key;
    });
    out.vertices.reserve(vertices_.size());
    out.indices.reserve(indices_.size());
    for (size_t idx : order) {
        const Element& e = elements_[idx];
        const uint32_t base = static_cast<uint32_t>(out.vertices.size());
        out.vertices.insert(out.vertices.end(), vertices_.begin() + e.firstVertex,
                            vertices_.begin() + e.firstVertex + e.vertexCount);
        const uint32_t first = static_cast<uint32_t>(out.indices.size());
        for (uint32_t i = 0; i < e.indexCount; ++i) {
            // Indices count from the element's own first vertex: with base 8, index 2 becomes 10.
            out.indices.push_back(base + indices_[e.firstIndex + i]);
        }
        const Key& k = keys_[static_cast<size_t>(e.key)];
        if (!out.commands.empty()) {
            UiDrawCommand& last = out.commands.back();
            if (last.texture == k.texture && last.renderTexture == k.renderTexture &&
                last.clip == k.clip && (!k.clip || last.clipRect == k.clipRect)) {
                // The indices just appended directly follow the last command's range, so a larger
                // count covers them.
                last.indexCount += e.indexCount;
                continue;
            }
        }
        out.commands.push_back(
            {k.texture, k.renderTexture, first, e.indexCount, k.clip, k.clipRect});
    }
}

} // namespace qv
