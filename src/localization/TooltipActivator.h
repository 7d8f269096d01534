#pragma once
// Gives an element a tooltip: when the pointer rests over it for more than 0.8 s the tooltip
// panel shows the text of textKey. Desktop only; on mobile devices it switches itself off.
#include "platform/core/Component.h"
#include "platform/input/PointerEvents.h"
#include "platform/reflect/FieldVisitor.h"

#include <limits>
#include <string>

namespace qv {

class TooltipActivator : public Component, public IPointerEnterHandler, public IPointerExitHandler {
    QV_COMPONENT(TooltipActivator)
public:
    static constexpr float kRestSeconds = 0.8f;
    // Movement of this many pixels within a frame restarts the wait.
    static constexpr float kMoveThreshold = 2.0f;

    std::string textKey;
    bool displayRight = true;
    bool displayBottom = true;
    float lastMovedTime = std::numeric_limits<float>::infinity();
    bool inside = false;
    Vec3 lastMousePos{0.0f};

    void Reflect(FieldVisitor& v) override {
        QV_FIELD(v, textKey);
        QV_FIELD(v, displayRight);
        QV_FIELD(v, displayBottom);
    }

    void OnHoverEnter();
    void OnHoverExit();
    void OnPointerEnter(PointerEventData&) override { OnHoverEnter(); }
    void OnPointerExit(PointerEventData&) override { OnHoverExit(); }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
};

} // namespace qv
