#pragma once
// Keeps a UI element inside the screen's safe area (away from notches and rounded corners).
// The element is stretched over its parent by its anchors; its offsets follow the safe area
// and the screen size whenever either changes.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

class MobileSafeArea : public Component {
    QV_COMPONENT(MobileSafeArea)
public:
    Vec4 setSafeArea{0.0f}; // x, y, width, height in screen pixels, as last applied
    float w = 0.0f;
    float h = 0.0f;

    void MatchSafeArea();

protected:
    void Awake() override;
    void Update() override;

private:
    float canvasScale_ = 1.0f;
    float CanvasScale() const;
};

} // namespace qv
