/*
 * Turns a click on the Button beside this component into one call on the current menu. The
 * reflected action picks the call, and a click that finds no menu does nothing.
 */
#include "progression/MenuButton.h"

#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/Button.h"
#include "progression/BindClick.h"
#include "progression/Menu.h"

namespace qv {

void MenuButton::Reflect(FieldVisitor& v) {
    QV_FIELD(v, action);
}

void MenuButton::Awake() {
    BindClick(GetComponent<Button>(), this, &MenuButton::Perform);
}

void MenuButton::Perform() {
    Menu* menu = Menu::instance.get();
    if (!menu) {
        return;
    }
    switch (action) {
    case Action::Open:
        menu->OpenMenu();
        break;
    case Action::Back:
        menu->BackButton();
        break;
    case Action::Close:
        menu->CloseMenu();
        break;
    case Action::Quit:
        menu->CloseGame();
        break;
    }
}

} // namespace qv
