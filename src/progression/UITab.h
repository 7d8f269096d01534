#pragma once
// Names the menu page a tab button opens; a click on the button focuses that page.
#include "platform/core/Component.h"
#include "progression/Menu.h"

namespace qv {

class UITab : public Component {
    QV_COMPONENT(UITab)
public:
    Menu::Tab tab = Menu::Tab::Map;

    void Reflect(FieldVisitor& v) override;
    // Shows the page on the menu of the scene.
    void Focus();

protected:
    void Awake() override;
};

} // namespace qv
