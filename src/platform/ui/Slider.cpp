/*
 * Maps a pointer position to a value between two limits and shows it through the anchors of the
 * fill and the handle. UpdateDrag goes through SetNormalizedValue to SetValue, which clamps,
 * refreshes the visuals and notifies listeners if the value changed. OnPointerDown sets
 * grabOffset_, which the drags that follow subtract.
 */
#include "platform/ui/Slider.h"

#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace qv {

void Slider::Reflect(FieldVisitor& v) {
    Selectable::Reflect(v);
    QV_FIELD(v, fillRect);
    QV_FIELD(v, handleRect);
    QV_FIELD(v, direction);
    QV_FIELD(v, minValue);
    QV_FIELD(v, maxValue);
    QV_FIELD(v, wholeNumbers);
    Visit(v, "value", value_);
}

void Slider::Start() {
    // Reflect fills value_ directly, so the limits are applied here, without an event.
    value_ = ClampValue(value_);
    UpdateVisuals();
}

int Slider::axis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

float Slider::ClampValue(float v) const {
    // The limits may be given in either order, but std::clamp needs the lower one first. A value
    // that is not finite becomes the lower limit.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(std::isfinite(v) ? v : lo, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    if (std::abs(maxValue - minValue) < 1e-9f) {
        return 0.0f;
    }
    // Reversed limits work too: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::SetValue(float v) {
    const float old = value_;
    SetValueWithoutNotify(v);
    // Compared after clamping, so asking for 12 while already at a maximum of 10 raises no event.
    if (value_ != old) {
        onValueChanged.Invoke(value_);
    }
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = ClampValue(v);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int a = axis();
    const float n = normalizedValue();
    if (fillRect) {
        Vec2 mn = fillRect->anchorMin, mx = fillRect->anchorMax;
        // At 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed. Anchors on the other axis
        // stay as they are.
        mn[a] = reversed() ? 1.0f - n : 0.0f;
        mx[a] = reversed() ? 1.0f : n;
        fillRect->anchorMin = mn;
        fillRect->anchorMax = mx;
    }
    if (handleRect) {
        Vec2 mn = handleRect->anchorMin, mx = handleRect->anchorMax;
        // Both anchors meet in one point, so the handle moves without stretching along this axis.
        mn[a] = mx[a] = reversed() ? 1.0f - n : n;
        handleRect->anchorMin = mn;
        handleRect->anchorMax = mx;
    }
}

RectTransform* Slider::ClickRect() const {
    // The handle and the fill move inside their parents; those span the slider's range.
    if (handleRect && handleRect->parentRect()) {
        return handleRect->parentRect();
    }
    if (fillRect && fillRect->parentRect()) {
        return fillRect->parentRect();
    }
    return GetComponent<RectTransform>();
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* area = ClickRect();
    Vec2 local;
    if (!area || !area->ScreenPointToLocalPoint(e.position, local)) {
        return;
    }
    const Rect r = area->rect();
    const int a = axis();
    const float extent = r.size()[a];
    if (extent <= 0.0f) {
        return;
    }
    // In an area from -100 to 100, a pointer at 50 with no grab offset gives 150 / 200 = 0.75, or
    // 0.25 when reversed. Points beyond the ends are clamped by SetNormalizedValue.
    float n = (local[a] - grabOffset_[a] - r.min()[a]) / extent;
    SetNormalizedValue(reversed() ? 1.0f - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) {
        return;
    }
    // Clears the offset of an earlier grab, which would shift a press beside the handle.
    grabOffset_ = Vec2(0.0f);
    // Grabbing the handle off its centre must not make the value jump.
    if (handleRect && handleRect->ContainsScreenPoint(e.position)) {
        RectTransform* area = ClickRect();
        Vec2 p, c;
        if (area && area->ScreenPointToLocalPoint(e.position, p)) {
            handleRect->SyncChain();
            const Vec3 hc =
                handleRect->transform().TransformPoint(Vec3(handleRect->rect().center(), 0));
            if (area->ScreenPointToLocalPoint(Vec2(hc), c)) {
                // Both points are in the area's space. Grabbed 6 to the right of its centre, the
                // handle keeps its centre 6 to the left of the pointer while dragged.
                grabOffset_ = p - c;
            }
        }
        // A press on the handle leaves the value alone until a drag comes; elsewhere the value
        // goes straight to the pointer.
        return;
    }
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (!IsInteractable()) {
        return;
    }
    UpdateDrag(e);
}

} // namespace qv
