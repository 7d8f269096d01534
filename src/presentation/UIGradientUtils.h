#pragma once
// The geometry of UI gradients: a direction corrected for an element's shape, and the matrix
// that maps a point of the element to its place along the gradient (0 at the start, 1 at the
// end) in its second row.
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

namespace qv {

class UIGradientUtils {
public:
    struct Matrix2x3 {
        float m00 = 1, m01 = 0, m02 = 0;
        float m10 = 0, m11 = 1, m12 = 0;

        Vec2 operator*(const Vec2& p) const {
            return {m00 * p.x - m01 * p.y + m02, m10 * p.x + m11 * p.y + m12};
        }
    };

    // The direction as it looks on a stretched element, normalised; zero when it vanishes.
    static Vec2 CompensateAspectRatio(const Rect& rect, const Vec2& dir);
    static Matrix2x3 LocalPositionMatrix(const Rect& rect, const Vec2& dir);
};

} // namespace qv
