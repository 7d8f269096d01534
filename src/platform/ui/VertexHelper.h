#pragma once
// The mesh a UI graphic builds for itself: vertices in the graphic's local space with 8-bit
// colours, and triangles. Graphics fill it in OnPopulateMesh; mesh modifiers then edit it.
#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

namespace qv {

struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color32&) const = default;
};

// Each channel clamped to 0..1, times 255, rounded to nearest with ties to even.
Color32 ToColor32(const Color& c);
Color ToColor(const Color32& c);

struct UIVertex {
    Vec3 position{0.0f};
    Color32 color;
    Vec2 uv0{0.0f};
};

class VertexHelper {
public:
    void Clear() {
        vertices_.clear();
        indices_.clear();
    }
    int currentVertCount() const { return static_cast<int>(vertices_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }

    void AddVert(const Vec3& position, Color32 color, Vec2 uv = Vec2(0.0f)) {
        vertices_.push_back({position, color, uv});
    }
    void AddVert(const UIVertex& v) { vertices_.push_back(v); }
    void AddTriangle(int a, int b, int c);
    // A quad of four vertices added in order bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const Vec2& min, const Vec2& max, Color32 color, const Vec2& uvMin,
                 const Vec2& uvMax);

    void PopulateUIVertex(UIVertex& v, int i) const { v = vertices_.at(static_cast<size_t>(i)); }
    void SetUIVertex(const UIVertex& v, int i) { vertices_.at(static_cast<size_t>(i)) = v; }

    const std::vector<UIVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }

private:
    std::vector<UIVertex> vertices_;
    std::vector<uint32_t> indices_;
};

} // namespace qv
