/*
 * Gives a tab button its two looks by swapping the body sprite and tinting the detail, and
 * enlarges the detail while the pointer is over it. The pointer events touch only the scale and
 * Fill and Drain only sprite and colour, so the two effects are independent.
 */
#include "progression/FillButtoneffect.h"

#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace qv {

void FillButtoneffect::Reflect(FieldVisitor& v) {
    QV_FIELD(v, fillRect);
    QV_FIELD(v, detail);
    QV_FIELD(v, frame);
    QV_FIELD(v, fill);
    QV_FIELD(v, detailColor);
    QV_FIELD(v, scaleFactor);
}

void FillButtoneffect::Start() {
    if (detail) {
        // Both scaling methods start from this saved value, so repeated enters do not add up: a
        // scale of 1 becomes 1.15 each time, not 1.3225.
        initialScale = detail->transform().localScale();
    }
}

void FillButtoneffect::Tint(const Color& c) {
    if (!detail) {
        return;
    }
    if (Image* img = detail->GetComponent<Image>()) {
        img->color = c;
    }
    if (Text* text = detail->GetComponent<Text>()) {
        text->color = c;
    }
}

void FillButtoneffect::Fill() {
    filled_ = true;
    if (fillRect) {
        fillRect->sprite = fill;
    }
    Tint(detailColor);
}

void FillButtoneffect::Drain() {
    filled_ = false;
    if (fillRect) {
        fillRect->sprite = frame;
    }
    Tint(Color(1.0f));
}

void FillButtoneffect::ScaleDetail() {
    if (detail) {
        detail->transform().SetLocalScale(initialScale * scaleFactor);
    }
}

void FillButtoneffect::ReScaleDetail() {
    if (detail) {
        detail->transform().SetLocalScale(initialScale);
    }
}

void FillButtoneffect::OnPointerEnter(PointerEventData&) {
    ScaleDetail();
}

void FillButtoneffect::OnPointerExit(PointerEventData&) {
    ReScaleDetail();
}

} // namespace qv
