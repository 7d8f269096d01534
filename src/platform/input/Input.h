#pragma once
// This frame's keys, mouse and touches. Backends (the SDL window, the script player, tests)
// inject events; BeginFrame rolls "this frame" state over at the start of each frame.
// Screen coordinates are pixels with the origin at the bottom left, y up.
#include "platform/core/Math.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qv {

enum class Key {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Escape,
    Tab,
    Space,
    Return,
    Backspace,
    Delete,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Plus,
    Minus,
    Equals, // + without shift on many layouts
    KeypadPlus,
    KeypadMinus,
};

// "a", "escape", "left", ... as scripts and tests spell keys; Key::None when unknown.
Key KeyFromName(const std::string& name);
std::string KeyName(Key key);

// Buttons of a game controller, named as on the common layout (A at the bottom of the four).
enum class GamepadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count,
};
// "a", "b", "x", "y", "back", "start", "leftshoulder", "rightshoulder", "dpup", "dpdown",
// "dpleft", "dpright"; Count when unknown.
GamepadButton GamepadButtonFromName(const std::string& name);

// What the player touched last: the pointer (mouse or touch) or keys and controllers. Screen
// cursors driven by keys hide once the pointer is used.
enum class InputDevice { Pointer, Keys };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0.0f};
    Vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static bool GetKey(Key k) { return held_.count(k) != 0; }
    static bool GetKeyDown(Key k) { return down_.count(k) != 0; }
    static bool GetKeyUp(Key k) { return up_.count(k) != 0; }
    static bool anyKeyDown() { return !down_.empty(); }

    static Vec2 mousePosition() { return mouse_; }
    static bool GetMouseButton(int button) { return button == 0 && mouseHeld_; }
    static bool GetMouseButtonDown(int button) { return button == 0 && mouseDown_; }
    static bool GetMouseButtonUp(int button) { return button == 0 && mouseUp_; }
    static float mouseScrollDelta() { return scroll_; }

    static int touchCount() { return static_cast<int>(touches_.size()); }
    static Touch GetTouch(int index) { return touches_.at(static_cast<size_t>(index)); }
    static const std::vector<Touch>& touches() { return touches_; }
    static bool touchSupported() { return touchSupported_; }
    static bool multiTouchEnabled() { return multiTouch_; }
    static void SetTouchSupport(bool touch, bool multi) {
        touchSupported_ = touch;
        multiTouch_ = multi;
    }
    // Keys as the keyboard sends them, before the player's key bindings (text fields, cursors).
    static bool GetRawKey(Key k) { return rawHeld_.count(k) != 0; }
    static bool GetRawKeyDown(Key k) { return rawDown_.count(k) != 0; }

    // Game controllers. The left stick's axes are -1..1 with y up.
    static bool gamepadConnected() { return gamepads_ > 0; }
    static bool GetButton(GamepadButton b) { return buttons_.count(b) != 0; }
    static bool GetButtonDown(GamepadButton b) { return buttonsDown_.count(b) != 0; }
    static Vec2 leftStick() { return stick_; }
    static InputDevice lastDevice() { return lastDevice_; }

    // Key bindings: a key the keyboard sends reads as the mapped key (Key::None: as nothing);
    // unmapped keys read as themselves. A controller button maps to the key it stands for.
    static void SetKeyMap(std::map<Key, Key> map) { keyMap_ = std::move(map); }
    static const std::map<Key, Key>& keyMap() { return keyMap_; }
    static void SetButtonKeys(std::map<GamepadButton, Key> map) { buttonKeys_ = std::move(map); }

    // Text typed this frame (for text fields).
    static const std::string& inputString() { return text_; }

    // Injection, from backends, scripts and tests.
    static void InjectKey(Key k, bool pressed);
    static void InjectMouseMove(Vec2 position) {
        if (glm::length(position - mouse_) > 2.0f) {
            lastDevice_ = InputDevice::Pointer;
        }
        mouse_ = position;
    }
    static void InjectMouseButton(bool pressed);
    static void InjectScroll(float delta) { scroll_ += delta; }
    static void InjectTouch(int fingerId, TouchPhase phase, Vec2 position);
    static void InjectText(const std::string& utf8) { text_ += utf8; }
    static void InjectButton(GamepadButton b, bool pressed);
    static void InjectStick(Vec2 value) {
        stick_ = value;
        if (glm::length(value) > 0.5f) {
            lastDevice_ = InputDevice::Keys;
        }
    }
    static void InjectGamepadCount(int count) { gamepads_ = count; }

    // Called at the start of a frame, before this frame's events are injected.
    static void BeginFrame();
    // The one reset point.
    static void Reset();

private:
    static void SetGameKey(Key k, bool pressed);

    static inline std::set<Key> held_, down_, up_;
    static inline std::set<Key> rawHeld_, rawDown_;
    static inline std::map<Key, Key> keyMap_;
    static inline std::map<Key, Key> pressedAs_; // a held key releases what it pressed
    static inline std::map<GamepadButton, Key> buttonKeys_;
    static inline std::set<GamepadButton> buttons_, buttonsDown_;
    static inline Vec2 stick_{0.0f};
    static inline int gamepads_ = 0;
    static inline InputDevice lastDevice_ = InputDevice::Pointer;
    static inline Vec2 mouse_{0.0f};
    static inline bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
    static inline float scroll_ = 0.0f;
    static inline std::vector<Touch> touches_;
    static inline bool touchSupported_ = false, multiTouch_ = false;
    static inline std::string text_;
};

} // namespace qv
