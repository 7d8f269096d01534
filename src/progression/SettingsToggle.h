#pragma once
// A toggle that keeps its state as one integer preference under its own key (`label`), 1 on
// and 0 off, and reports every change through `onChange`. What it switches is named by
// `option` and bound by the settings page ("interactionPreview", "moveConfirmation", or
// nothing for a setting that others read from the store, such as "reducedMotion").
#include "platform/core/Component.h"
#include "platform/ui/UiEvent.h"

#include <string>

namespace qv {

class SettingsToggle : public Component {
    QV_COMPONENT(SettingsToggle)
public:
    std::string label;         // the preference key
    bool defaultValue = false; // when the key is absent
    std::string option;        // what the page binds onChange to
    UiEvent<bool> onChange;

    void Reflect(FieldVisitor& v) override;

    // Reads the stored state, writes it back, reports it, then shows it on the toggle and
    // follows the toggle from then on.
    void Init();
    void OnChange(bool state);

private:
    bool subscribed_ = false;
};

} // namespace qv
