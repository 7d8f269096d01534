/*
 * Init carries the stored state to the option first and the widget second; later clicks take the
 * same path through OnChange, which saves before it reports.
 */
#include "progression/SettingsToggle.h"

#include "platform/core/SceneObject.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Toggle.h"

namespace qv {

void SettingsToggle::Reflect(FieldVisitor& v) {
    QV_FIELD(v, label);
    QV_FIELD(v, defaultValue);
    QV_FIELD(v, option);
}

void SettingsToggle::Init() {
    // A stored number other than 1, such as 2, counts as off and is rewritten as 0.
    const int a = Preferences::GetInt(label, defaultValue ? 1 : 0);
    // Written back at once, and the option hears its state before the toggle shows it.
    OnChange(a == 1);
    if (Toggle* t = GetComponent<Toggle>()) {
        t->SetIsOnWithoutNotify(a == 1);
        // Init can run again, and a second listener would report each click twice.
        if (!subscribed_) {
            subscribed_ = true;
            Handle<SettingsToggle> weak(this);
            t->onValueChanged.AddListener([weak](bool on) {
                if (SettingsToggle* s = weak.get()) {
                    s->OnChange(on);
                }
            });
        }
    }
}

void SettingsToggle::OnChange(bool state) {
    Preferences::SetInt(label, state ? 1 : 0);
    onChange.Invoke(state);
}

} // namespace qv
