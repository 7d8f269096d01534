#pragma once
// The title screen's actions: start the first level, or quit.
#include "platform/core/Component.h"

namespace qv {

class MainMenu : public Component {
    QV_COMPONENT(MainMenu)
public:
    void LoadFirstLevel();
    void Quit();
};

// The UI's singleton; it carries no behaviour of its own.
class UIManager : public Component {
    QV_COMPONENT(UIManager)
public:
    static inline Handle<UIManager> instance;

protected:
    void Awake() override { instance = this; }
};

} // namespace qv
