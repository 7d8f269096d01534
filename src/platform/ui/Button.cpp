/*
 * A click released over the button is marked used even when Press, finding it not interactable,
 * invokes nothing.
 */
#include "platform/ui/Button.h"

namespace qv {

void Button::OnPointerClick(PointerEventData& e) {
    if (!ReleasedOver(e)) {
        return;
    }
    Press();
    e.used = true;
}

void Button::Press() {
    if (IsInteractable()) {
        onClick.Invoke();
    }
}

} // namespace qv
