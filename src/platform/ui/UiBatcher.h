#pragma once
// Turns a canvas's graphics, in drawing order, into one draw list with as few commands as the
// picture allows: an element may move ahead of earlier ones it does not overlap, so elements
// that share a texture and clip merge into one command while overlaps still draw in order.
#include "platform/render/UiDrawList.h"
#include "platform/ui/RectTransform.h"

#include <vector>

namespace qv {

class UiBatcher {
public:
    struct Key {
        const Texture2D* texture = nullptr;
        const RenderTexture* renderTexture = nullptr;
        bool clip = false;
        Vec4 clipRect{0.0f};
        bool operator==(const Key&) const = default;
    };

    void Begin();
    // Starts the next element; its vertices and indices (relative to its first vertex) follow.
    void BeginElement(const Key& key);
    void AddVertex(const UiVertex& v);
    void AddIndex(uint32_t i) { indices_.push_back(i); }
    // Drops the element begun last (nothing visible in it).
    void CancelElement();
    void EndElement();
    void Build(UiDrawList& out);

    int elementCount() const { return static_cast<int>(elements_.size()); }

private:
    struct Element {
        int key;
        Rect bounds;
        uint32_t firstVertex, vertexCount;
        uint32_t firstIndex, indexCount;
        int depth = 0;
    };
    std::vector<Key> keys_;
    std::vector<Element> elements_;
    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
    Element current_{};
    Vec2 lo_{0.0f}, hi_{0.0f};
};

} // namespace qv
