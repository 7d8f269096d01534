/*
 * Builds a frame of eight vertices and eight triangles from the element's size, thickness and
 * colour.
 */
#include "presentation/UIFrameRenderer.h"

#include "platform/reflect/FieldVisitor.h"

#include <cmath>

namespace qv {

void UIFrameRenderer::Reflect(FieldVisitor& v) {
    Graphic::Reflect(v);
    QV_FIELD(v, thickness);
}

void UIFrameRenderer::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const RectTransform* rt = rectTransform();
    const Vec2 size = rt ? rt->rect().size() : Vec2(0.0f);
    const float x = size.x * 0.5f, y = size.y * 0.5f;
    // The inset on each axis, chosen so that thickness is the distance from an outer corner to its
    // inner one: 2 gives about 1.41.
    const float d = std::sqrt(thickness * thickness * 0.5f);
    const Color32 c = ToColor32(color);
    const Vec2 corners[8] = {{-x, -y},         {-x, y},         {x, y},         {x, -y},
                             {-x + d, -y + d}, {-x + d, y - d}, {x - d, y - d}, {x - d, -y + d}};
    for (const Vec2& p : corners) {
        vh.AddVert(Vec3(p, 0.0f), c);
    }
    // Two triangles per side: left, top, right, bottom.
    for (int side = 0; side < 4; ++side) {
        // Outer corner o has its inner partner at o + 4, so the order of the corners above
        // matters. The last side joins corner 3 back to 0.
        const int o = side, o2 = (side + 1) % 4;
        vh.AddTriangle(o, o2, o2 + 4);
        vh.AddTriangle(o2 + 4, o + 4, o);
    }
}

} // namespace qv
