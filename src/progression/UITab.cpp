#include "progression/UITab.h"

#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/Button.h"

namespace qv {

void UITab::Reflect(FieldVisitor& v) {
    QV_FIELD(v, tab);
}

void UITab::Awake() {
    if (Button* b = GetComponent<Button>()) {
        Handle<UITab> self(this);
        b->onClick.AddListener([self] {
            if (self && Menu::instance) {
                Menu::instance->UIFocusTab(self.get());
            }
        });
    }
}

} // namespace qv
