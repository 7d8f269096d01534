#pragma once
// The keys the player has chosen for the game's actions, kept in the preferences store as
// "key_" + the action's name. Every key check in the game asks for an action's standard key
// (E for undo, W for the teleport anchor, ...); the bindings make the chosen key read as that
// key, and the standard key as nothing unless another action chose it. Controller buttons
// stand for the same keys. The tile cursor takes the arrow keys while it is shown.
#include "platform/input/Input.h"

#include <string>
#include <vector>

namespace qv {

class KeyBindings {
public:
    struct Action {
        const char* name; // "undo", "turn_left", ...
        Key standard;     // the key the game checks for
    };
    static const std::vector<Action>& actions();

    // Reads the chosen keys from the preferences and applies them; a stored key name that is
    // unknown is reported and the action keeps its standard key.
    static void Load();
    // The key chosen for the action (its standard key when none is chosen or the name is
    // unknown).
    static Key KeyFor(const std::string& action);
    // Binds the action to the key and stores it; an action that had the key gets the action's
    // old key, so no key does two things. False for an unknown action or Key::None.
    static bool Rebind(const std::string& action, Key key);
    // Every action back to its standard key.
    static void ResetAll();
    // Key name as shown on screen ("E", "Space", "Left").
    static std::string DisplayName(Key key);
    // A text that names a standard key in brackets, "Undo (E)", with the chosen key instead.
    static std::string WithChosenKeys(const std::string& text);
    // While the tile cursor is shown the arrows move it and do not turn the view.
    static void SetCursorActive(bool active);
    // While the settings wait for a new key, no key reaches the game.
    static void SetCaptureActive(bool active);
    // The one reset point: standard keys, no cursor, nothing read yet.
    static void Reset();

    static constexpr const char* kPrefix = "key_";

private:
    static void Apply();
    static inline std::vector<Key> chosen_; // by action index
    static inline bool cursorActive_ = false;
    static inline bool captureActive_ = false;
};

} // namespace qv
