#include "localization/VersionString.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace qv {

std::string VersionString::Text() {
    return "Quillvane v" + Application::version() + " ";
}

void VersionString::Awake() {
    ViewHandle<ITextView> label;
    label.Set(ViewHandle<ITextView>::FindOn(gameObject()));
    if (!label) {
        Log::Error("VersionString has no text component on its object", this);
        return;
    }
    label->SetText(Text());
}

} // namespace qv
