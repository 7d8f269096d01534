#include "input/InputModule.h"

#include "input/InputManager.h"
#include "input/KeyBindings.h"
#include "input/WorldInputRules.h"
#include "localization/Tooltip.h"
#include "platform/debug/ScriptCommands.h"
#include "platform/input/Input.h"
#include "platform/reflect/ComponentRegistry.h"

#include <charconv>

namespace qv {

namespace {

bool ParseFloat(const std::string& s, float& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && out >= -1.0f && out <= 1.0f;
}

// "button down|up NAME": a controller button (a, b, x, y, back, start, leftshoulder,
// rightshoulder, dpup, dpdown, dpleft, dpright).
bool Button(const std::vector<std::string>& args, std::string& error) {
    const GamepadButton b =
        args.size() == 2 ? GamepadButtonFromName(args[1]) : GamepadButton::Count;
    if (args.size() != 2 || (args[0] != "down" && args[0] != "up") || b == GamepadButton::Count) {
        error = "'button' needs down or up and a button name";
        return false;
    }
    Input::InjectButton(b, args[0] == "down");
    return true;
}

// "stick X Y": the left stick, each axis -1..1 with y up.
bool Stick(const std::vector<std::string>& args, std::string& error) {
    Vec2 v(0.0f);
    if (args.size() != 2 || !ParseFloat(args[0], v.x) || !ParseFloat(args[1], v.y)) {
        error = "'stick' needs two numbers from -1 to 1";
        return false;
    }
    Input::InjectStick(v);
    return true;
}

} // namespace

void RegisterInputModule() {
    ComponentRegistry::instance().Register<InputManager>();
    WorldInputRules::Install();
    ScriptCommands::Add("button", Button);
    ScriptCommands::Add("stick", Stick);
    // Tooltips name the keys the player chose.
    Tooltip::textFilter = KeyBindings::WithChosenKeys;
}

} // namespace qv
