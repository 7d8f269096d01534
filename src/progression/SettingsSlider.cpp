/*
 * Init ties the slider widget on the same object to the preference store, silently loading the
 * stored number and saving later changes.
 */
#include "progression/SettingsSlider.h"

#include "platform/core/SceneObject.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace qv {

void SettingsSlider::Reflect(FieldVisitor& v) {
    QV_FIELD(v, label);
    QV_FIELD(v, defaultValue);
}

void SettingsSlider::Init() {
    Slider* s = GetComponent<Slider>();
    if (!s) {
        return;
    }
    float value = Preferences::GetFloat(label, defaultValue);
    // std::clamp would let a NaN through, so a non-finite number is replaced before the range is
    // applied.
    if (!std::isfinite(value)) {
        value = defaultValue;
    }
    s->SetValueWithoutNotify(std::clamp(value, s->minValue, s->maxValue));
    if (!subscribed_) {
        subscribed_ = true;
        const std::string key = label;
        s->onValueChanged.AddListener([key](float v) { Preferences::SetFloat(key, v); });
    }
}

} // namespace qv
