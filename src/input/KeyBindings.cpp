/*
 * Lets the player's keys stand in for the standard ones while game code keeps asking for the
 * standard key. chosen_ holds one key for each entry of actions(), by index, and Load fills it
 * from the preferences. Apply turns it into a map from the pressed key to the standard key and
 * hands that to Input. Rebind and ResetAll change the stored choice and end in Apply, and the
 * cursor and capture switches rebuild the map with some keys muted. An empty chosen_ means that
 * nothing is loaded yet.
 */
#include "input/KeyBindings.h"

#include "platform/core/Log.h"
#include "platform/storage/Preferences.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace qv {

namespace {

// The result indexes both actions() and chosen_; -1 stands for an unknown name.
int IndexOf(const std::string& action) {
    const auto& all = KeyBindings::actions();
    for (size_t i = 0; i < all.size(); ++i) {
        if (action == all[i].name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

const std::vector<KeyBindings::Action>& KeyBindings::actions() {
    // The place in this list is the index into chosen_, and the name is the tail of the preference
    // key, so renaming an action loses its stored choice.
    static const std::vector<Action> all = {
        {"undo", Key::E},         {"redo", Key::R},       {"reset", Key::T},
        {"turn_left", Key::A},    {"turn_right", Key::D}, {"teleport", Key::W},
        {"time", Key::Q},         {"menu", Key::Escape},  {"cursor", Key::Space},
        {"confirm", Key::Return}, {"zoom_in", Key::Plus}, {"zoom_out", Key::Minus},
        {"hint", Key::H},
    };
    return all;
}

void KeyBindings::Load() {
    const auto& all = actions();
    chosen_.assign(all.size(), Key::None);
    for (size_t i = 0; i < all.size(); ++i) {
        // The standard key goes in first, so a missing preference or an unknown key name can
        // simply move on to the next action.
        chosen_[i] = all[i].standard;
        const std::string pref = std::string(kPrefix) + all[i].name;
        if (!Preferences::HasKey(pref)) {
            continue;
        }
        const std::string name = Preferences::GetString(pref);
        const Key k = KeyFromName(name);
        if (k == Key::None) {
            Log::Warning("preference '" + pref + "': unknown key '" + name +
                         "', using the standard key");
            continue;
        }
        chosen_[i] = k;
    }
    // Two actions stored on one key (an edited file): the later one falls back.
    std::set<Key> taken;
    for (size_t i = 0; i < all.size(); ++i) {
        if (!taken.insert(chosen_[i]).second) {
            Log::Warning("preference '" + std::string(kPrefix) + all[i].name + "': key '" +
                         KeyName(chosen_[i]) + "' is taken, using the standard key");
            chosen_[i] = all[i].standard;
            taken.insert(chosen_[i]);
        }
    }
    Apply();
}

Key KeyBindings::KeyFor(const std::string& action) {
    const int i = IndexOf(action);
    if (i < 0) {
        return Key::None;
    }
    if (chosen_.empty()) {
        Load();
    }
    return chosen_[static_cast<size_t>(i)];
}

bool KeyBindings::Rebind(const std::string& action, Key key) {
    const int i = IndexOf(action);
    if (i < 0 || key == Key::None) {
        return false;
    }
    if (chosen_.empty()) {
        Load();
    }
    const auto& all = actions();
    // The old key goes to whichever action held the new one. With teleport on W and time on Q,
    // binding time to W moves teleport to Q, and both choices are stored.
    const Key old = chosen_[static_cast<size_t>(i)];
    for (size_t j = 0; j < chosen_.size(); ++j) {
        if (static_cast<int>(j) != i && chosen_[j] == key) {
            chosen_[j] = old;
            Preferences::SetString(std::string(kPrefix) + all[j].name, KeyName(old));
        }
    }
    chosen_[static_cast<size_t>(i)] = key;
    Preferences::SetString(std::string(kPrefix) + all[static_cast<size_t>(i)].name, KeyName(key));
    Apply();
    return true;
}

void KeyBindings::ResetAll() {
    // The stored choices must go before Load runs, or it would read them straight back.
    for (const Action& a : actions()) {
        Preferences::DeleteKey(std::string(kPrefix) + a.name);
    }
    Load();
}

std::string KeyBindings::DisplayName(Key key) {
    static const std::map<Key, std::string> names = {
        {Key::Escape, "Esc"},
        {Key::Tab, "Tab"},
        {Key::Space, "Space"},
        {Key::Return, "Enter"},
        {Key::Backspace, "Backspace"},
        {Key::Delete, "Delete"},
        {Key::LeftArrow, "Left"},
        {Key::RightArrow, "Right"},
        {Key::UpArrow, "Up"},
        {Key::DownArrow, "Down"},
        {Key::LeftShift, "Shift"},
        {Key::RightShift, "Shift"},
        {Key::LeftControl, "Ctrl"},
        {Key::RightControl, "Ctrl"},
        {Key::Plus, "+"},
        {Key::Minus, "-"},
        {Key::Equals, "="},
    };
    if (auto it = names.find(key); it != names.end()) {
        return it->second;
    }
    // Keys without an entry above show their KeyName in capitals. The unsigned char matters
    // because toupper is undefined for negative values.
    std::string n = KeyName(key);
    std::transform(n.begin(), n.end(), n.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return n;
}

std::string KeyBindings::WithChosenKeys(const std::string& text) {
    // Does not load by itself: until something else has, the text passes through unchanged.
    if (chosen_.empty()) {
        return text;
    }
    // One pass over the text, so swapped keys ("(E)" and "(R)") do not undo each other.
    std::map<std::string, std::string> swaps;
    const auto& all = actions();
    for (size_t i = 0; i < all.size(); ++i) {
        if (chosen_[i] != all[i].standard) {
            // With undo moved from E to Tab, "Undo (E)" becomes "Undo (Tab)". The brackets keep an
            // E inside an ordinary word from matching.
            swaps["(" + DisplayName(all[i].standard) + ")"] = "(" + DisplayName(chosen_[i]) + ")";
        }
    }
    if (swaps.empty()) {
        return text;
    }
    std::string out;
    for (size_t at = 0; at < text.size();) {
        bool swapped = false;
        if (text[at] == '(') {
            for (auto& [from, to] : swaps) {
                // compare stops at the end of the text, so a tail shorter than the pattern just
                // fails to match.
                if (text.compare(at, from.size(), from) == 0) {
                    out += to;
                    at += from.size();
                    swapped = true;
                    break;
                }
            }
        }
        if (!swapped) {
            out += text[at++];
        }
    }
    return out;
}

void KeyBindings::SetCursorActive(bool active) {
    if (cursorActive_ == active) {
        return;
    }
    cursorActive_ = active;
    // Load ends in Apply, so the new flag takes effect on either path.
    if (chosen_.empty()) {
        Load();
    } else {
        Apply();
    }
}

void KeyBindings::SetCaptureActive(bool active) {
    captureActive_ = active;
    if (chosen_.empty()) {
        Load();
    } else {
        Apply();
    }
}

// Rebuilds the whole map from chosen_ and the two flags, so it must run after a change to any of
// them. The controller buttons name standard keys, so their table is the same whatever the player
// chose.
void KeyBindings::Apply() {
    const auto& all = actions();
    std::map<Key, Key> map;
    if (captureActive_) {
        // Mutes the numeric range of Key from A to KeypadMinus, so the order of that enum matters.
        // The button table is not set on this path.
        for (int k = static_cast<int>(Key::A); k <= static_cast<int>(Key::KeypadMinus); ++k) {
            map[static_cast<Key>(k)] = Key::None;
        }
        Input::SetKeyMap(std::move(map));
        return;
    }
    std::set<Key> chosenKeys(chosen_.begin(), chosen_.end());
    for (size_t i = 0; i < all.size(); ++i) {
        if (chosen_[i] != all[i].standard) {
            // With undo moved from E to Tab, Tab maps to E here and the next loop mutes E itself.
            map[chosen_[i]] = all[i].standard;
        }
    }
    // A standard key that no action chose any more does nothing.
    for (const Action& a : all) {
        if (!chosenKeys.count(a.standard)) {
            map[a.standard] = Key::None;
        }
    }
    if (cursorActive_) {
        // Written last, so the arrows are muted even where an action has been put on one.
        for (Key arrow : {Key::LeftArrow, Key::RightArrow, Key::UpArrow, Key::DownArrow}) {
            map[arrow] = Key::None;
        }
    }
    Input::SetKeyMap(std::move(map));
    // Controllers: shoulders turn the view, X and Y use the abilities, B undoes, Back asks for
    // a hint, Start opens the menu; A and the d-pad belong to the tile cursor and the menus.
    Input::SetButtonKeys({
        {GamepadButton::LeftShoulder, Key::A},
        {GamepadButton::RightShoulder, Key::D},
        {GamepadButton::X, Key::W},
        {GamepadButton::Y, Key::Q},
        {GamepadButton::B, Key::E},
        {GamepadButton::Back, Key::H},
        {GamepadButton::Start, Key::Escape},
    });
}

// Input keeps its last map until the next Load or Apply; the emptied chosen_ makes the next KeyFor
// or Rebind of a known action read the preferences again.
void KeyBindings::Reset() {
    chosen_.clear();
    cursorActive_ = false;
    captureActive_ = false;
}

} // namespace qv
