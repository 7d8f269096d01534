/*
 * Turns a screen size into pixels per canvas unit: FitScale picks the factor for the mode and
 * ScaleFor multiplies the player's size on top. Zero or negative settings count as 1, because
 * Canvas divides by the result.
 */
#include "platform/ui/CanvasScaler.h"

#include "platform/reflect/FieldVisitor.h"

#include <algorithm>
#include <cmath>

namespace qv {

void CanvasScaler::Reflect(FieldVisitor& v) {
    QV_FIELD(v, uiScaleMode);
    QV_FIELD(v, scaleFactor);
    QV_FIELD(v, referenceResolution);
    QV_FIELD(v, screenMatchMode);
    QV_FIELD(v, matchWidthOrHeight);
}

float CanvasScaler::ScaleFor(const Vec2& screen) const {
    const float user = userScale > 0.0f ? userScale : 1.0f;
    return FitScale(screen) * user;
}

float CanvasScaler::FitScale(const Vec2& screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    }
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 ||
        screen.y <= 0) {
        return 1.0f;
    }
    const float sx = screen.x / referenceResolution.x;
    const float sy = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
        // For a 2560x1080 screen and a 1920x1080 reference, sx is 1.33 and sy is 1: Expand takes
        // 1, so the whole reference area fits, and Shrink takes 1.33.
        return std::min(sx, sy);
    case ScreenMatchMode::Shrink:
        return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Logarithms need the positive sizes checked above. With sx 2, sy 1 and m 0.5 the blend is
    // exp2(0.5), about 1.41.
    return std::exp2(std::log2(sx) * (1.0f - m) + std::log2(sy) * m);
}

} // namespace qv
