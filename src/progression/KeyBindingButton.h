#pragma once
// A button on the Settings page that shows the key chosen for one action and, when pressed,
// takes the next key the player presses as that action's key (Escape gives up). While it
// waits, the menu and the focus leave the keys alone.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <string>

namespace qv {

class Text;

class KeyBindingButton : public Component {
    QV_COMPONENT(KeyBindingButton)
public:
    std::string action;   // "undo", "turn_left", ... as the key bindings name them
    Handle<Text> keyText; // shows the chosen key

    void Reflect(FieldVisitor& v) override;

    void BeginCapture();
    bool capturing() const { return capturing_; }
    // Whether any key button waits for a key now (the menu ignores Escape meanwhile).
    static bool AnyCapturing() { return capturingCount_ > 0; }
    // Every key button of the scene shows its key again (after a rebind or a reset).
    static void RefreshAll();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void EndCapture();
    void Refresh();

    bool capturing_ = false;
    long startedFrame_ = -1;
    static inline int capturingCount_ = 0;
};

} // namespace qv
