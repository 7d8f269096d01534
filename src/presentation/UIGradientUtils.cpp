/*
 * Direction and matrix arithmetic for the gradient; it divides by the rectangle's sides, so the
 * caller must rule out zero sizes first.
 */
#include "presentation/UIGradientUtils.h"

namespace qv {

Vec2 UIGradientUtils::CompensateAspectRatio(const Rect& rect, const Vec2& dir) {
    const Vec2 v(dir.x * rect.height / rect.width, dir.y);
    if (glm::length(v) > 0.00001f) {
        return glm::normalize(v);
    }
    // A vector this short has no usable direction. With zero, the matrix's y row gives 0.5
    // everywhere, an even mix of the two colours.
    return Vec2(0.0f);
}

UIGradientUtils::Matrix2x3 UIGradientUtils::LocalPositionMatrix(const Rect& rect, const Vec2& dir) {
    const float c = dir.x, s = dir.y;
    const float w = rect.width, h = rect.height;
    const float ax = rect.x / w + 0.5f;
    const float ay = rect.y / h + 0.5f;
    Matrix2x3 m;
    m.m00 = c / w;
    m.m01 = s / h;
    m.m02 = -(c * ax - s * ay - 0.5f);
    m.m10 = s / w;
    m.m11 = c / h;
    // Shifts the row so that the rectangle's centre gives 0.5. For dir (1, 0), rect.y -20 and
    // height 40, ay is 0 and m12 is 0.5: y = -20 gives 0 and y = 20 gives 1.
    m.m12 = -(s * ax + c * ay - 0.5f);
    return m;
}

} // namespace qv
