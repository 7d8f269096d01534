#pragma once
// Base of the controls: whether it is interactable, and the tint of its target graphic for
// the normal, hovered, pressed and disabled looks. A control that is not interactable (or not
// active and enabled) takes no pointer input.
#include "platform/core/Component.h"
#include "platform/input/PointerEvents.h"
#include "platform/ui/Graphic.h"

namespace qv {

struct ColorBlock {
    Color normalColor{1.0f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
    void Reflect(FieldVisitor& v);
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    static constexpr const char* kTypeName = "Selectable";
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    Handle<Graphic> targetGraphic; // none: the graphic on the same object
    ColorBlock colors;

    void Reflect(FieldVisitor& v) override;

    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return inside_; }
    bool isPointerDown() const { return down_; }

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Follows changes of `interactable` made by code; controls that override it call it.
    void Update() override;
    // Whether a release at this point still counts as a press of this control: the pointer
    // must not have left it before letting go.
    bool ReleasedOver(const PointerEventData& e) const;
    void ApplyState(bool instant);

private:
    bool inside_ = false;
    bool down_ = false;
    SelectionState shown_ = SelectionState::Normal;
    bool shownValid_ = false;
};

} // namespace qv
