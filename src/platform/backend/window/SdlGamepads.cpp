/*
 * Turns SDL controller events into gamepad state in Input. Handle is the entry point: device
 * events go to Open and Close, which keep open_ and the gamepad count given to Input in step,
 * while button and axis events are translated and injected at once. Input is not told which
 * controller an event came from, so several controllers act on the same buttons and the same
 * stick.
 */
#include "platform/backend/window/SdlGamepads.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"

#include <algorithm>

namespace qv {

namespace {

GamepadButton FromSdl(Uint8 b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        return GamepadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
        return GamepadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
        return GamepadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
        return GamepadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
        return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_START:
        return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return GamepadButton::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return GamepadButton::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return GamepadButton::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return GamepadButton::DPadRight;
    default:
        return GamepadButton::Count;
    }
}

// Sint16 runs from -32768 to 32767, so the lowest value divides to about -1.00003; the clamp
// brings it back to -1.
float Axis(Sint16 v) {
    return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f);
}

} // namespace

SdlGamepads::SdlGamepads() {
    // A machine without controller support still plays with mouse, touch and keys.
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!started_) {
        Log::Warning(std::string("game controllers are not available: ") + SDL_GetError());
    }
}

// Controllers are closed while their subsystem is still up. The quit is tied to started_ because
// SDL counts inits and quits, and a failed init has nothing to give back.
SdlGamepads::~SdlGamepads() {
    for (auto& [id, c] : open_) {
        SDL_GameControllerClose(c);
    }
    open_.clear();
    Input::InjectGamepadCount(0);
    if (started_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void SdlGamepads::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) {
        return;
    }
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::Warning(std::string("a game controller could not be opened: ") + SDL_GetError());
        return;
    }
    // The device index is only a position in SDL's current list and can shift as devices come and
    // go; the instance id stays with the controller while it is connected, so it is the key.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // SDL hands back the same controller, with its open count raised, when it is opened again.
    // This close drops the extra count and leaves the stored pointer usable.
    if (open_.count(id)) {
        SDL_GameControllerClose(c);
        return;
    }
    open_[id] = c;
    Log::Info(std::string("game controller connected: ") +
              (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "unnamed"));
    Input::InjectGamepadCount(static_cast<int>(open_.size()));
}

// Takes an instance id, as the removed event carries one where the added event carries a device
// index. Ids that were not opened here are ignored.
void SdlGamepads::Close(SDL_JoystickID id) {
    auto it = open_.find(id);
    if (it == open_.end()) {
        return;
    }
    SDL_GameControllerClose(it->second);
    open_.erase(it);
    Input::InjectGamepadCount(static_cast<int>(open_.size()));
    // A controller pulled out mid-press must not leave its buttons or stick held.
    if (open_.empty()) {
        for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b) {
            Input::InjectButton(static_cast<GamepadButton>(b), false);
        }
        Input::InjectStick(Vec2(0.0f));
    }
}

bool SdlGamepads::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        Open(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        Close(e.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        Input::InjectButton(FromSdl(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        // An axis event carries one coordinate, so the other is kept from the current stick: LEFTX
        // at 32767 with the stick at (0, 0.5) gives (1, 0.5).
        Vec2 stick = Input::leftStick();
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
            stick.x = Axis(e.caxis.value);
        } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            stick.y = -Axis(e.caxis.value); // SDL's y points down
        } else {
            // The right stick and the triggers count as handled but leave Input unchanged.
            return true;
        }
        Input::InjectStick(stick);
        return true;
    }
    default:
        return false;
    }
}

} // namespace qv
