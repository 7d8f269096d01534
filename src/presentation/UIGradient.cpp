/*
 * Multiplies a gradient into the vertex colours of a mesh that is already filled. ModifyMesh turns
 * the angle into a direction, gets from UIGradientUtils a matrix that maps local positions to
 * gradient positions, and recolours each vertex by the result. Positions and triangles stay as
 * they were.
 */
#include "presentation/UIGradient.h"

#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/Graphic.h"
#include "presentation/UIGradientUtils.h"

#include <algorithm>
#include <cmath>

namespace qv {

void UIGradient::Reflect(FieldVisitor& v) {
    QV_FIELD(v, m_color1);
    QV_FIELD(v, m_color2);
    QV_FIELD(v, m_angle);
    QV_FIELD(v, m_ignoreRatio);
}

void UIGradient::ModifyMesh(VertexHelper& vh) {
    if (!enabled()) {
        return;
    }
    const Graphic* g = graphic();
    const RectTransform* rt = g ? g->rectTransform() : GetComponent<RectTransform>();
    if (!rt) {
        return;
    }
    const Rect r = rt->rect();
    if (r.width <= 0.0f || r.height <= 0.0f) {
        return; // a collapsed element has no direction to follow
    }
    const float a = glm::radians(m_angle);
    Vec2 dir(std::cos(a), std::sin(a));
    if (!m_ignoreRatio) {
        dir = UIGradientUtils::CompensateAspectRatio(r, dir);
    }
    const UIGradientUtils::Matrix2x3 m = UIGradientUtils::LocalPositionMatrix(r, dir);
    UIVertex v;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
        vh.PopulateUIVertex(v, i);
        const Vec2 p(v.position.x, v.position.y);
        // Only the y of the product is used. On a diagonal the corners overshoot: at 45 degrees
        // one reaches 0.5 + 0.71 = 1.21, hence the clamp.
        const float t = std::clamp((m * p).y, 0.0f, 1.0f);
        const Color tint = m_color2 + (m_color1 - m_color2) * t;
        // Multiplying keeps the graphic's own colour and alpha in play; a white vertex takes the
        // tint as it is.
        v.color = ToColor32(ToColor(v.color) * tint);
        vh.SetUIVertex(v, i);
    }
}

} // namespace qv
