#include "presentation/MobileSafeArea.h"

#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace qv {

void MobileSafeArea::Awake() {
    MatchSafeArea();
}

float MobileSafeArea::CanvasScale() const {
    // The canvas may not have had its pass yet this frame, so its scale is worked out here.
    Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    const CanvasScaler* scaler = root ? root->GetComponent<CanvasScaler>() : nullptr;
    if (!scaler || !scaler->enabled()) {
        return 1.0f;
    }
    return scaler->ScaleFor(Vec2(static_cast<float>(Device::screenWidth()),
                                 static_cast<float>(Device::screenHeight())));
}

void MobileSafeArea::MatchSafeArea() {
    setSafeArea = Device::safeArea();
    w = static_cast<float>(Device::screenWidth());
    h = static_cast<float>(Device::screenHeight());
    canvasScale_ = CanvasScale();
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) {
        return;
    }
    // Pixels become canvas units, so a scaled canvas keeps to the same screen area.
    const float k = canvasScale_ > 0.0f ? 1.0f / canvasScale_ : 1.0f;
    const Vec2 min(setSafeArea.x, setSafeArea.y);
    const Vec2 max = min + Vec2(setSafeArea.z, setSafeArea.w);
    rt->SetOffsetMin(min * k);
    rt->SetOffsetMax((max - Vec2(w, h)) * k);
}

void MobileSafeArea::Update() {
    if (Device::safeArea() != setSafeArea || static_cast<float>(Device::screenWidth()) != w ||
        static_cast<float>(Device::screenHeight()) != h || CanvasScale() != canvasScale_) {
        MatchSafeArea();
    }
}

} // namespace qv
