// The standard easing curves.
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv {

float Evaluate(Ease ease, float t) {
    // NaN reads as the start, so a broken duration cannot poison a target.
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    constexpr float halfPi = std::numbers::pi_v<float> / 2.0f;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2.0f - t);
    case Ease::InSine:
        return 1.0f - std::cos(t * halfPi);
    case Ease::OutSine:
        return std::sin(t * halfPi);
    case Ease::OutCubic: {
        const float u = 1.0f - t;
        return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f) {
            return 4.0f * t * t * t;
        }
        const float u = -2.0f * t + 2.0f;
        return 1.0f - u * u * u / 2.0f;
    }
    }
    return t;
}

} // namespace qv
