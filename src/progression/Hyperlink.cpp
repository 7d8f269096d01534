#include "progression/Hyperlink.h"

#include "platform/device/Device.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/Button.h"
#include "progression/BindClick.h"

namespace qv {

void Hyperlink::Reflect(FieldVisitor& v) {
    QV_FIELD(v, link);
}

void Hyperlink::Awake() {
    BindClick(GetComponent<Button>(), this, &Hyperlink::OpenLink);
}

bool Hyperlink::OpenLink() {
    // The device layer refuses (and reports) anything but a web address.
    return Application::OpenURL(link);
}

} // namespace qv
