#pragma once
// Applies the player's interface size (the "uiScale" preference, 1 by default) to every canvas
// scaler of its scene, on top of their fit to the window, as soon as the setting changes.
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
    // Every canvas of the scene exists once all were created.
    void Start() override { Apply(); }
    void Update() override;

private:
    void Apply();
    float applied_ = 1.0f;
};

} // namespace qv
