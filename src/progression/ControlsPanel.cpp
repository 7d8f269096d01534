/*
 * Shows and hides the key panel and moves keyboard and controller navigation along with it: Open
 * makes the panel the navigation root, Close hands the root back to the menu. Awake binds the
 * three buttons and starts with the panel hidden.
 */
#include "progression/ControlsPanel.h"

#include "input/KeyBindings.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/Button.h"
#include "platform/ui/UINavigation.h"
#include "progression/BindClick.h"
#include "progression/KeyBindingButton.h"
#include "progression/Menu.h"

namespace qv {

void ControlsPanel::Reflect(FieldVisitor& v) {
    QV_FIELD(v, panel);
    QV_FIELD(v, openButton);
    QV_FIELD(v, closeButton);
    QV_FIELD(v, resetButton);
}

void ControlsPanel::Awake() {
    BindClick(openButton.get(), this, &ControlsPanel::Open);
    BindClick(closeButton.get(), this, &ControlsPanel::Close);
    BindClick(resetButton.get(), this, &ControlsPanel::ResetKeys);
    if (SceneObject* p = panel.get()) {
        p->SetActive(false);
    }
}

void ControlsPanel::OnDisable() {
    if (SceneObject* p = panel.get()) {
        p->SetActive(false);
    }
}

void ControlsPanel::Open() {
    if (SceneObject* p = panel.get()) {
        p->SetActive(true);
        KeyBindingButton::RefreshAll();
        // Keys and controllers move inside the panel until it closes.
        if (UINavigation* nav = UINavigation::instance.get()) {
            nav->SetRoot(p);
        }
    }
}

void ControlsPanel::Close() {
    if (SceneObject* p = panel.get()) {
        p->SetActive(false);
    }
    // Without a menu there is no object to return to, so the root is left unchanged.
    if (UINavigation* nav = UINavigation::instance.get(); nav && Menu::instance) {
        nav->SetRoot(Menu::instance->menuObject.get());
    }
}

void ControlsPanel::ResetKeys() {
    KeyBindings::ResetAll();
    // Comes after the reset, so that the buttons are refreshed from the restored keys and not from
    // the old ones.
    KeyBindingButton::RefreshAll();
}

} // namespace qv
