#pragma once
// A value between minValue and maxValue (0 to 1 by default), set by pressing or dragging along
// the slider; the fill and the handle follow the value. onValueChanged reports every change,
// by pointer or by code (SetValue), but not SetValueWithoutNotify.
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace qv {

class RectTransform;

class Slider : public Selectable, public IDragHandler {
    QV_COMPONENT(Slider)
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;

    void Reflect(FieldVisitor& v) override;

    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // The value as a fraction of the range.
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

protected:
    void Start() override;

private:
    float ClampValue(float v) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    RectTransform* ClickRect() const;
    int axis() const;
    bool reversed() const;

    float value_ = 0.0f;
    Vec2 grabOffset_{0.0f};
};

} // namespace qv
