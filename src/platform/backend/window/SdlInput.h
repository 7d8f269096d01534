#pragma once
// Turns SDL events into qv::Input: keys to qv::Key, the mouse and fingers to pixels of the
// drawable (origin bottom left, y up), which on high-DPI screens is larger than the window.
#include "platform/core/Math.h"
#include "platform/input/Input.h"

#include <SDL.h>

namespace qv {

struct SdlScreenScale {
    Vec2 window{1.0f};   // window size in SDL's window units
    Vec2 drawable{1.0f}; // drawable size in pixels
};

Key KeyFromSdl(SDL_Keycode key);
// Window coordinates (origin top left) to drawable pixels (origin bottom left).
Vec2 WindowToScreen(Vec2 windowPoint, const SdlScreenScale& scale);
// Feeds one event to Input; true when it asks the game to close.
bool InjectSdlEvent(const SDL_Event& e, const SdlScreenScale& scale);

} // namespace qv
