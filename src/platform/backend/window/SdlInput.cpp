/*
 * Translates single SDL events into Input calls. InjectSdlEvent picks the route by event type:
 * keys pass through KeyFromSdl, mouse positions through WindowToScreen, and finger positions are
 * scaled directly because they are already fractions. Nothing is stored here, so the caller has to
 * pass a scale that matches the present window and drawable sizes.
 */
#include "platform/backend/window/SdlInput.h"

namespace qv {

Key KeyFromSdl(SDL_Keycode key) {
    // Letters, digits and function keys are mapped by offset, which needs the matching runs in Key
    // to be unbroken and in the same order. SDLK_c, for example, is 2 past SDLK_a and becomes
    // Key::A + 2.
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (key - SDLK_0));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (key - SDLK_F1));
    }
    switch (key) {
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_DELETE:
        return Key::Delete;
    case SDLK_LEFT:
        return Key::LeftArrow;
    case SDLK_RIGHT:
        return Key::RightArrow;
    case SDLK_UP:
        return Key::UpArrow;
    case SDLK_DOWN:
        return Key::DownArrow;
    case SDLK_LSHIFT:
        return Key::LeftShift;
    case SDLK_RSHIFT:
        return Key::RightShift;
    case SDLK_LCTRL:
        return Key::LeftControl;
    case SDLK_RCTRL:
        return Key::RightControl;
    case SDLK_PLUS:
        return Key::Plus;
    case SDLK_MINUS:
        return Key::Minus;
    case SDLK_EQUALS:
        return Key::Equals;
    case SDLK_KP_PLUS:
        return Key::KeypadPlus;
    case SDLK_KP_MINUS:
        return Key::KeypadMinus;
    default:
        return Key::None;
    }
}

Vec2 WindowToScreen(Vec2 p, const SdlScreenScale& s) {
    // The lower bound of 1 keeps a zero window size from dividing by zero. With an 800x600 window
    // and a 1600x1200 drawable k is (2, 2), so the point (100, 50) becomes (200, 1100).
    const Vec2 k = s.drawable / glm::max(s.window, Vec2(1.0f));
    return Vec2(p.x * k.x, s.drawable.y - p.y * k.y);
}

bool InjectSdlEvent(const SDL_Event& e, const SdlScreenScale& scale) {
    switch (e.type) {
    case SDL_QUIT:
        return true;
    case SDL_WINDOWEVENT:
        // Other window events, resizes among them, are not requests to close and give false.
        return e.window.event == SDL_WINDOWEVENT_CLOSE;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Keys without a mapping come back as None and are dropped before they reach Input.
        if (const Key k = KeyFromSdl(e.key.keysym.sym); k != Key::None) {
            Input::InjectKey(k, e.type == SDL_KEYDOWN);
        }
        return false;
    case SDL_TEXTINPUT:
        Input::InjectText(e.text.text);
        return false;
    case SDL_MOUSEMOTION:
        // Touches arrive as finger events; SDL's mouse copies of them would count twice.
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
            Input::InjectMouseMove(WindowToScreen(
                Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), scale));
        }
        return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            // The position goes in before the button, so that a press or release is seen where it
            // happened even if no motion event came first.
            Input::InjectMouseMove(WindowToScreen(
                Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), scale));
            Input::InjectMouseButton(e.type == SDL_MOUSEBUTTONDOWN);
        }
        return false;
    case SDL_MOUSEWHEEL: {
        const float dy = static_cast<float>(e.wheel.y);
        // With a flipped ("natural") scroll direction SDL reports the opposite sign; negating it
        // gives Input one convention.
        Input::InjectScroll(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -dy : dy);
        return false;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are fractions of the window, top left origin.
        const Vec2 p(e.tfinger.x * scale.drawable.x, (1.0f - e.tfinger.y) * scale.drawable.y);
        // The finger events that reach this line are down, motion and up, so whatever is neither
        // of the first two is an end.
        const TouchPhase phase = e.type == SDL_FINGERDOWN     ? TouchPhase::Began
                                 : e.type == SDL_FINGERMOTION ? TouchPhase::Moved
                                                              : TouchPhase::Ended;
        // SDL's finger id is 64 bits wide. The mask keeps the low 31, which fit an int and are not
        // negative.
        Input::InjectTouch(static_cast<int>(e.tfinger.fingerId & 0x7fffffff), phase, p);
        return false;
    }
    default:
        return false;
    }
}

} // namespace qv
