#pragma once
// Applies the player's interface size (the "uiScale" preference, 1 by default) to the canvas
// scaler on its object, on top of the fit to the window, as soon as it changes.
#include "platform/core/Component.h"

namespace qv {

class UIScaleSetting : public Component {
    QV_COMPONENT(UIScaleSetting)
public:
    static constexpr const char* UI_SCALE_KEY = "uiScale";
    static constexpr float kMinScale = 0.75f;
    static constexpr float kMaxScale = 1.5f;

    // The stored size, kept to the range the layouts are made for.
    static float StoredScale();

protected:
    void Awake() override { Apply(); }
    void Update() override { Apply(); }

private:
    void Apply();
};

} // namespace qv
