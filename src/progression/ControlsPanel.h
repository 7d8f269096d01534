#pragma once
// The Controls panel of the Settings page: a key button per action (KeyBindingButton), opened
// from the page, with a button that puts every key back and one that closes it.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace qv {

class Button;

class ControlsPanel : public Component {
    QV_COMPONENT(ControlsPanel)
public:
    Handle<SceneObject> panel;
    Handle<Button> openButton;
    Handle<Button> closeButton;
    Handle<Button> resetButton;

    void Reflect(FieldVisitor& v) override;

    void Open();
    void Close();
    void ResetKeys();

protected:
    void Awake() override;
    // Leaving the Settings page closes the panel.
    void OnDisable() override;
};

} // namespace qv
