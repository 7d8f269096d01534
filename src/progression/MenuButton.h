#pragma once
// Binds a button to the menu: open it (the level's menu button, for touch players who have no
// Escape key, and the overlay's map button), step back, close it, or quit the game.
#include "platform/core/Component.h"

namespace qv {

class MenuButton : public Component {
    QV_COMPONENT(MenuButton)
public:
    enum class Action { Open = 0, Back = 1, Close = 2, Quit = 3 };
    Action action = Action::Open;

    void Reflect(FieldVisitor& v) override;
    void Perform();

protected:
    void Awake() override;
};

} // namespace qv
