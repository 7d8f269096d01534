#pragma once
// Game controllers through SDL: opens every controller that is plugged in (also later), closes
// the ones pulled out, and feeds buttons and the left stick (d-pad too) to qv::Input.
#include <SDL.h>

#include <map>

namespace qv {

class SdlGamepads {
public:
    SdlGamepads();
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // True when the event was a controller's.
    bool Handle(const SDL_Event& e);

private:
    void Open(int deviceIndex);
    void Close(SDL_JoystickID id);

    bool started_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> open_;
};

} // namespace qv
