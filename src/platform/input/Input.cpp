/*
 * Collects injected keys, buttons, mouse and touches into static state that the rest of the
 * program polls. Held state lasts until a release, while down and up marks, scroll, text and touch
 * movement last until the next BeginFrame. A keyboard key is recorded twice: raw as sent, and
 * through the key map as a game key, where mapped controller buttons also arrive. Backends should
 * call BeginFrame first and then inject, or the new marks are wiped before anyone reads them.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace qv {

namespace {
const std::map<std::string, Key>& Names() {
    static const std::map<std::string, Key> names = [] {
        std::map<std::string, Key> m;
        // These loops count on the enum listing letters, digits and function keys without gaps: i
        // = 25 gives "z" and Key::Z, and in the last loop i = 11 gives "f12" and Key::F12.
        for (int i = 0; i < 26; ++i) {
            m[std::string(1, static_cast<char>('a' + i))] =
                static_cast<Key>(static_cast<int>(Key::A) + i);
        }
        for (int i = 0; i < 10; ++i) {
            m[std::string(1, static_cast<char>('0' + i))] =
                static_cast<Key>(static_cast<int>(Key::Alpha0) + i);
        }
        for (int i = 0; i < 12; ++i) {
            m["f" + std::to_string(i + 1)] = static_cast<Key>(static_cast<int>(Key::F1) + i);
        }
        m["escape"] = Key::Escape;
        m["tab"] = Key::Tab;
        m["space"] = Key::Space;
        m["return"] = Key::Return;
        m["backspace"] = Key::Backspace;
        m["delete"] = Key::Delete;
        m["left"] = Key::LeftArrow;
        m["right"] = Key::RightArrow;
        m["up"] = Key::UpArrow;
        m["down"] = Key::DownArrow;
        m["leftshift"] = Key::LeftShift;
        m["rightshift"] = Key::RightShift;
        m["leftcontrol"] = Key::LeftControl;
        m["rightcontrol"] = Key::RightControl;
        m["plus"] = Key::Plus;
        m["minus"] = Key::Minus;
        m["equals"] = Key::Equals;
        m["keypadplus"] = Key::KeypadPlus;
        m["keypadminus"] = Key::KeypadMinus;
        return m;
    }();
    return names;
}
} // namespace

Key KeyFromName(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto it = Names().find(lower);
    return it == Names().end() ? Key::None : it->second;
}

std::string KeyName(Key key) {
    // A linear search by value, since the map is ordered by name. Key::None has no entry and comes
    // back as "none", which KeyFromName turns into Key::None again.
    for (auto& [n, k] : Names()) {
        if (k == key) {
            return n;
        }
    }
    return "none";
}

GamepadButton GamepadButtonFromName(const std::string& name) {
    // Must stay in the order of GamepadButton with one entry for each value before Count, because
    // the index becomes the button. Unlike key names, the match is case-sensitive.
    static const char* const names[] = {
        "a",    "b",      "x",      "y",      "back", "start", "leftshoulder", "rightshoulder",
        "dpup", "dpdown", "dpleft", "dpright"};
    for (int i = 0; i < static_cast<int>(GamepadButton::Count); ++i) {
        if (name == names[i]) {
            return static_cast<GamepadButton>(i);
        }
    }
    return GamepadButton::Count;
}

void Input::InjectKey(Key k, bool pressed) {
    if (pressed) {
        // A repeated press of a held key, such as keyboard auto-repeat, gives no new down mark.
        if (!rawHeld_.count(k)) {
            rawDown_.insert(k);
        }
        rawHeld_.insert(k);
        lastDevice_ = InputDevice::Keys;
    } else {
        rawHeld_.erase(k);
    }
    Key game = k;
    if (pressed) {
        auto it = keyMap_.find(k);
        game = it == keyMap_.end() ? k : it->second;
        pressedAs_[k] = game;
    } else if (auto it = pressedAs_.find(k); it != pressedAs_.end()) {
        game = it->second;
        pressedAs_.erase(it);
    }
    if (game != Key::None) {
        SetGameKey(game, pressed);
    }
}

void Input::InjectButton(GamepadButton b, bool pressed) {
    // Count is what GamepadButtonFromName returns for an unknown name, so such input is dropped
    // here.
    if (b == GamepadButton::Count) {
        return;
    }
    if (pressed) {
        if (!buttons_.count(b)) {
            buttonsDown_.insert(b);
        }
        buttons_.insert(b);
        lastDevice_ = InputDevice::Keys;
    } else {
        buttons_.erase(b);
    }
    if (auto it = buttonKeys_.find(b); it != buttonKeys_.end() && it->second != Key::None) {
        SetGameKey(it->second, pressed);
    }
}

// Marks down and up only on a real change. A tap within one frame leaves the key in both down_ and
// up_ but not in held_, so it is still noticed.
void Input::SetGameKey(Key k, bool pressed) {
    if (pressed) {
        if (!held_.count(k)) {
            down_.insert(k);
        }
        held_.insert(k);
    } else {
        if (held_.count(k)) {
            up_.insert(k);
        }
        held_.erase(k);
    }
}

void Input::InjectMouseButton(bool pressed) {
    lastDevice_ = InputDevice::Pointer;
    if (pressed && !mouseHeld_) {
        mouseDown_ = true;
    }
    if (!pressed && mouseHeld_) {
        mouseUp_ = true;
    }
    // When down and up are both marked in a frame, this last state tells their order: held means
    // the release came first, not held means the press did.
    mouseHeld_ = pressed;
}

void Input::InjectTouch(int fingerId, TouchPhase phase, Vec2 position) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.fingerId == fingerId; });
    if (it == touches_.end()) {
        // An end for a finger not being tracked is ignored; any other phase starts a touch as
        // Began, even if a move is the first thing heard of it.
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
            return;
        }
        lastDevice_ = InputDevice::Pointer;
        touches_.push_back({fingerId, position, Vec2(0.0f), TouchPhase::Began});
        return;
    }
    // Adds up over the frame: moves from x = 100 to 104 and then 110 give a delta of 10.
    it->deltaPosition += position - it->position;
    it->position = position;
    if (it->phase == TouchPhase::Began && phase == TouchPhase::Moved) {
        return; // began and moved in one frame still reads as began
    }
    it->phase = phase;
}

void Input::BeginFrame() {
    down_.clear();
    rawDown_.clear();
    buttonsDown_.clear();
    up_.clear();
    mouseDown_ = mouseUp_ = false;
    scroll_ = 0.0f;
    text_.clear();
    // Ended touches are removed here and not when they end, so readers have a whole frame to see
    // the final phase.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended ||
                                             t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (Touch& t : touches_) {
        t.deltaPosition = Vec2(0.0f);
        // A finger that sends nothing this frame reads as Stationary; the next injected phase
        // replaces this.
        t.phase = TouchPhase::Stationary;
    }
}

// Drops held input without up marks or ended touches, so readers must cope with both vanishing.
// Key and button maps are cleared too and need setting again, while the touch support flags are
// kept.
void Input::Reset() {
    held_.clear();
    rawHeld_.clear();
    rawDown_.clear();
    keyMap_.clear();
    pressedAs_.clear();
    buttonKeys_.clear();
    buttons_.clear();
    buttonsDown_.clear();
    stick_ = Vec2(0.0f);
    gamepads_ = 0;
    lastDevice_ = InputDevice::Pointer;
    down_.clear();
    up_.clear();
    mouse_ = Vec2(0.0f);
    mouseHeld_ = mouseDown_ = mouseUp_ = false;
    scroll_ = 0.0f;
    touches_.clear();
    text_.clear();
}

} // namespace qv
