#pragma once
// The button that confirms a marked move when move confirmation is on: shown exactly while a
// marked move waits.
#include "platform/core/Component.h"

namespace qv {

class Button;

class PerformInteractable : public Component {
    QV_COMPONENT(PerformInteractable)
public:
    Handle<Button> btn;

    void Reflect(FieldVisitor& v) override;

    // Bound to the control that switches move confirmation on and off.
    void Set(bool enabled);
    void Perform();

protected:
    void Awake() override;
    void Update() override;
};

} // namespace qv
