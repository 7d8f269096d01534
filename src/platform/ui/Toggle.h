#pragma once
// An on/off switch: a click flips it; onValueChanged reports every change of the value,
// whether by click or by code (SetIsOn), but not SetIsOnWithoutNotify. The check mark graphic is
// shown exactly while on.
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace qv {

class Toggle : public Selectable, public IPointerClickHandler {
    QV_COMPONENT(Toggle)
public:
    Handle<Graphic> graphic; // the check mark
    UiEvent<bool> onValueChanged;

    void Reflect(FieldVisitor& v) override;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& e) override;

protected:
    void Start() override;

private:
    void ShowGraphic();
    bool isOn_ = true;
};

} // namespace qv
