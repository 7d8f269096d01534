#pragma once
// Whether the player is holding the story view: set when a pointer goes down on it, cleared in
// the first frame with no touch and no held left mouse button.
#include "platform/core/Component.h"
#include "platform/input/PointerEvents.h"

namespace qv {

class DraggDetector : public Component, public IPointerDownHandler {
    QV_COMPONENT(DraggDetector)
public:
    bool dragged = false;

    void Reflect(FieldVisitor& v) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPress() { dragged = true; }

protected:
    void Update() override;
};

} // namespace qv
