#pragma once
// A push button: a press and release over it while interactable invokes onClick.
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace qv {

class Button : public Selectable, public IPointerClickHandler {
    QV_COMPONENT(Button)
public:
    UiEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    // As a click, for keys and scripts.
    void Press();
};

} // namespace qv
