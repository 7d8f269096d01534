/*
 * Converts colours between float and 8-bit channels and appends triangles and quads to the mesh's
 * vertex and index lists.
 */
#include "platform/ui/VertexHelper.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {
// The clamp comes before the cast because converting an out-of-range float to uint8_t is
// undefined. An input of 0.5 gives 127.5, which rounds to 128.
uint8_t Channel(float f) {
    // nearbyint rounds halves to even under the default rounding mode.
    return static_cast<uint8_t>(std::nearbyint(std::clamp(f, 0.0f, 1.0f) * 255.0f));
}
} // namespace

Color32 ToColor32(const Color& c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

Color ToColor(const Color32& c) {
    return Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

void VertexHelper::AddTriangle(int a, int b, int c) {
    indices_.push_back(static_cast<uint32_t>(a));
    indices_.push_back(static_cast<uint32_t>(b));
    indices_.push_back(static_cast<uint32_t>(c));
}

void VertexHelper::AddQuad(const Vec2& min, const Vec2& max, Color32 color, const Vec2& uvMin,
                           const Vec2& uvMax) {
    // Read before the vertices are added: with 4 already present, the triangles are 4, 5, 6 and 6,
    // 7, 4.
    const int start = currentVertCount();
    AddVert(Vec3(min.x, min.y, 0), color, uvMin);
    AddVert(Vec3(min.x, max.y, 0), color, Vec2(uvMin.x, uvMax.y));
    AddVert(Vec3(max.x, max.y, 0), color, uvMax);
    AddVert(Vec3(max.x, min.y, 0), color, Vec2(uvMax.x, uvMin.y));
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

} // namespace qv
