#pragma once
// This frame's keys, mouse and touches. Backends (the SDL window, the script player, tests)
// inject events; BeginFrame rolls "this frame" state over at the start of each frame.
// Screen coordinates are pixels with the origin at the bottom left, y up.
#include "platform/core/Math.h"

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
    // Text typed this frame (for text fields).
    static const std::string& inputString() { return text_; }

    // Injection, from backends, scripts and tests.
    static void InjectKey(Key k, bool pressed);
    static void InjectMouseMove(Vec2 position) { mouse_ = position; }
    static void InjectMouseButton(bool pressed);
    static void InjectScroll(float delta) { scroll_ += delta; }
    static void InjectTouch(int fingerId, TouchPhase phase, Vec2 position);
    static void InjectText(const std::string& utf8) { text_ += utf8; }

    // Called at the start of a frame, before this frame's events are injected.
    static void BeginFrame();
    // The one reset point.
    static void Reset();

private:
    static inline std::set<Key> held_, down_, up_;
    static inline Vec2 mouse_{0.0f};
    static inline bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
    static inline float scroll_ = 0.0f;
    static inline std::vector<Touch> touches_;
    static inline bool touchSupported_ = false, multiTouch_ = false;
    static inline std::string text_;
};

} // namespace qv
