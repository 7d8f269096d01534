/*
 * Binds the button's click on waking; Focus then hands this tab to the menu, or does nothing
 * without one.
 */
#include "progression/UITab.h"

#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/Button.h"
#include "progression/BindClick.h"

namespace qv {

void UITab::Reflect(FieldVisitor& v) {
    QV_FIELD(v, tab);
}

void UITab::Focus() {
    if (Menu::instance) {
        Menu::instance->UIFocusTab(this);
    }
}

void UITab::Awake() {
    BindClick(GetComponent<Button>(), this, &UITab::Focus);
}

} // namespace qv
