/*
 * Flips a boolean on a click and keeps the graphic's enabled state equal to it. Clicks go through
 * SetIsOn like code does, so listeners hear only real changes.
 */
#include "platform/ui/Toggle.h"

#include "platform/reflect/FieldVisitor.h"

namespace qv {

void Toggle::Reflect(FieldVisitor& v) {
    Selectable::Reflect(v);
    QV_FIELD(v, graphic);
    Visit(v, "isOn", isOn_);
}

// Reflect visits isOn_ directly, without ShowGraphic, so the graphic is matched to it here.
void Toggle::Start() {
    ShowGraphic();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) {
        return;
    }
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (graphic) {
        graphic->SetEnabled(isOn_);
    }
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (!IsInteractable() || !ReleasedOver(e)) {
        return;
    }
    SetIsOn(!isOn_);
    e.used = true;
}

} // namespace qv
