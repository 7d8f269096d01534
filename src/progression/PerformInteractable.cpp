/*
 * Passes a click on btn to the target indicator as PerformMark() and sets the button's visibility
 * from that indicator every frame.
 */
#include "progression/PerformInteractable.h"

#include "input/TargetIndicator.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/Button.h"
#include "progression/BindClick.h"

namespace qv {

void PerformInteractable::Reflect(FieldVisitor& v) {
    QV_FIELD(v, btn);
}

void PerformInteractable::Awake() {
    BindClick(btn.get(), this, &PerformInteractable::Perform);
}

void PerformInteractable::Set(bool enabled) {
    if (btn) {
        // Holds only until the next Update, which decides again from CanPerform().
        btn->gameObject()->SetActive(enabled);
    }
    TargetIndicator::moveConfirmation = enabled;
    // Runs for both directions of the switch, so turning confirmation off also cancels the mark.
    if (TargetIndicator* t = TargetIndicator::instance.get()) {
        t->CancelMark();
    }
}

void PerformInteractable::Perform() {
    if (TargetIndicator* t = TargetIndicator::instance.get()) {
        t->PerformMark();
    }
}

void PerformInteractable::Update() {
    if (btn) {
        const TargetIndicator* t = TargetIndicator::instance.get();
        btn->gameObject()->SetActive(t && t->CanPerform());
    }
}

} // namespace qv
