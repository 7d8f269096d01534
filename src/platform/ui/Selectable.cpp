/*
 * Turns pointer events and interactability into a tint on the target graphic. The pointer handlers
 * store inside_ and down_, currentSelectionState derives a state from them, and ApplyState records
 * it in shown_ and starts the colour fade. Update compares the derived state with shown_, which
 * catches changes that came without a pointer event.
 */
#include "platform/ui/Selectable.h"

#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/RectTransform.h"

namespace qv {

void ColorBlock::Reflect(FieldVisitor& v) {
    QV_FIELD(v, normalColor);
    QV_FIELD(v, highlightedColor);
    QV_FIELD(v, pressedColor);
    QV_FIELD(v, disabledColor);
    QV_FIELD(v, colorMultiplier);
    QV_FIELD(v, fadeDuration);
}

void Selectable::Reflect(FieldVisitor& v) {
    QV_FIELD(v, interactable);
    QV_FIELD(v, targetGraphic);
    QV_FIELD(v, colors);
}

void Selectable::Awake() {
    if (!targetGraphic) {
        targetGraphic = GetComponent<Graphic>();
    }
}

void Selectable::OnEnable() {
    ApplyState(true);
}

void Selectable::OnDisable() {
    // Forgets the pointer, so the control does not come back hovered or pressed, and returns the
    // graphic to white at once.
    inside_ = down_ = false;
    shownValid_ = false;
    if (targetGraphic) {
        targetGraphic->CrossFadeColor(Color(1.0f), 0.0f, true);
    }
}

void Selectable::Update() {
    if (!shownValid_ || currentSelectionState() != shown_) {
        ApplyState(false);
    }
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    // Pressed needs both flags, so sliding off with the button held shows Highlighted. Disabled
    // was tested first and outranks both.
    if (down_ && inside_) {
        return SelectionState::Pressed;
    }
    if (inside_ || down_) {
        return SelectionState::Highlighted;
    }
    return SelectionState::Normal;
}

void Selectable::ApplyState(bool instant) {
    shown_ = currentSelectionState();
    // Recorded even without a graphic, so Update does not apply the same state every frame.
    shownValid_ = true;
    if (!targetGraphic) {
        return;
    }
    Color c = colors.normalColor;
    switch (shown_) {
    case SelectionState::Highlighted:
        c = colors.highlightedColor;
        break;
    case SelectionState::Pressed:
        c = colors.pressedColor;
        break;
    case SelectionState::Disabled:
        c = colors.disabledColor;
        break;
    case SelectionState::Normal:
        break;
    }
    // Menus run while game time stands still, so the fade uses real time.
    targetGraphic->CrossFadeColor(c * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration,
                                  true);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    inside_ = true;
    ApplyState(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    inside_ = false;
    ApplyState(false);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) {
        return;
    }
    down_ = true;
    ApplyState(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Not guarded by IsInteractable, so a press ends even if the control was switched off while
    // held.
    down_ = false;
    ApplyState(false);
}

bool Selectable::ReleasedOver(const PointerEventData& e) const {
    auto* rt = GetComponent<RectTransform>();
    // Without a rectangle to test, a release counts as over the control.
    return !rt || rt->ContainsScreenPoint(e.position);
}

} // namespace qv
