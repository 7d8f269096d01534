/*
 * Lets the player replace the key of one action. A click on the Button starts a capture, Update
 * polls the keyboard from the next frame on, and a key, a mouse click or the component being
 * disabled ends it in EndCapture. A static count of waiting buttons is shared by all instances, so
 * the key bindings and UI navigation are given back only when the last capture ends.
 */
#include "progression/KeyBindingButton.h"

#include "input/KeyBindings.h"
#include "localization/LocalizationManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UINavigation.h"

namespace qv {

namespace {

// The first key that went down this frame, as the keyboard sent it.
Key PressedKey() {
    // If several keys go down in one frame, the lowest code wins; a key outside this range is
    // ignored.
    for (int k = static_cast<int>(Key::A); k <= static_cast<int>(Key::KeypadMinus); ++k) {
        if (Input::GetRawKeyDown(static_cast<Key>(k))) {
            return static_cast<Key>(k);
        }
    }
    return Key::None;
}

} // namespace

void KeyBindingButton::Reflect(FieldVisitor& v) {
    QV_FIELD(v, action);
    QV_FIELD(v, keyText);
}

void KeyBindingButton::Awake() {
    if (Button* b = GetComponent<Button>()) {
        Handle<KeyBindingButton> weak(this);
        b->onClick.AddListener([weak] {
            if (KeyBindingButton* k = weak.get()) {
                k->BeginCapture();
            }
        });
    }
}

void KeyBindingButton::Start() {
    Refresh();
}

void KeyBindingButton::BeginCapture() {
    if (capturing_) {
        return;
    }
    capturing_ = true;
    ++capturingCount_;
    KeyBindings::SetCaptureActive(true);
    if (UINavigation* nav = UINavigation::instance.get()) {
        nav->suspended = true;
    }
    // The key that pressed this button (Enter, say) must not be taken as the new key.
    startedFrame_ = Time::frameCount();
    if (Text* t = keyText.get()) {
        t->text = LocalizationManager::GetString("settings_press_key");
    }
}

void KeyBindingButton::EndCapture() {
    if (capturing_) {
        capturing_ = false;
        --capturingCount_;
        // With two buttons waiting, ending one takes the count from 2 to 1 and the keys stay
        // reserved for the other.
        if (capturingCount_ == 0) {
            KeyBindings::SetCaptureActive(false);
            if (UINavigation* nav = UINavigation::instance.get()) {
                nav->suspended = false;
            }
        }
    }
    // Runs after capturing_ is cleared, since Refresh skips a button that still waits and would
    // leave the prompt on it.
    RefreshAll();
}

// Without this, a button disabled while waiting would keep capturingCount_ above zero.
void KeyBindingButton::OnDisable() {
    EndCapture();
}

void KeyBindingButton::Update() {
    if (!capturing_ || Time::frameCount() == startedFrame_) {
        return;
    }
    const Key k = PressedKey();
    if (k == Key::None) {
        // A click elsewhere gives up.
        if (Input::GetMouseButtonDown(0)) {
            EndCapture();
        }
        return;
    }
    if (k != Key::Escape) {
        KeyBindings::Rebind(action, k);
    }
    EndCapture();
}

void KeyBindingButton::Refresh() {
    if (Text* t = keyText.get(); t && !capturing_) {
        t->text = KeyBindings::DisplayName(KeyBindings::KeyFor(action));
    }
}

void KeyBindingButton::RefreshAll() {
    if (const Engine* e = Engine::current()) {
        for (KeyBindingButton* b : e->FindObjectsOfType<KeyBindingButton>(true)) {
            b->Refresh();
        }
    }
}

} // namespace qv
