/*
 * Writes the application's version into the Text on the same object once, on waking; without a
 * Text it logs an error and stops.
 */
#include "localization/VersionString.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/ui/Text.h"

namespace qv {

std::string VersionString::VersionText() {
    return "Quillvane v" + Application::version() + " ";
}

void VersionString::Awake() {
    auto* label = GetComponent<Text>();
    if (!label) {
        Log::Error("VersionString has no Text on its object", this);
        return;
    }
    label->text = VersionText();
}

} // namespace qv
