/*
 * Each frame compares the clamped preference with the value last handed to the scalers, and
 * searches the scene for them only when the two differ.
 */
#include "presentation/UIScaleSetting.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace qv {

float UIScaleSetting::StoredScale() {
    const float v = Preferences::GetFloat(UI_SCALE_KEY, 1.0f);
    // NaN would pass through std::clamp and never equal itself, so Update would apply it again
    // every frame.
    if (!std::isfinite(v)) {
        return 1.0f;
    }
    return std::clamp(v, kMinScale, kMaxScale);
}

void UIScaleSetting::Update() {
    if (StoredScale() != applied_) {
        Apply();
    }
}

void UIScaleSetting::Apply() {
    applied_ = StoredScale();
    for (CanvasScaler* scaler : gameObject()->scene()->FindObjectsOfType<CanvasScaler>(true)) {
        scaler->userScale = applied_;
    }
}

} // namespace qv
