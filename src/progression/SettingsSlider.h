#pragma once
// A slider that keeps its value as one float preference under its own key (`label`), kept to
// the slider's range; others read the value from the store (the interface size, say).
#include "platform/core/Component.h"

#include <string>

namespace qv {

class SettingsSlider : public Component {
    QV_COMPONENT(SettingsSlider)
public:
    std::string label;         // the preference key
    float defaultValue = 1.0f; // when the key is absent

    void Reflect(FieldVisitor& v) override;

    // Shows the stored value on the slider and follows the slider from then on.
    void Init();

private:
    bool subscribed_ = false;
};

} // namespace qv
