/*
 * Hand-built SDL events go through KeyFromSdl and InjectSdlEvent, and the outcome is read back
 * from Input, so no window is needed. Input's state is static and shared by the tests, which is
 * why the fixture resets it around each one. Within a test, BeginFrame marks the step to the next
 * frame, on which key edges and touch phases depend. InjectSdlEvent's result tells whether the
 * event asks to close.
 */
#include "platform/backend/window/SdlInput.h"
#include "platform/input/Input.h"

#include <cstring>
#include <gtest/gtest.h>

namespace qv {
namespace {

// A 640x360 window whose drawable is twice as large, as on a high-DPI screen.
const SdlScreenScale kHiDpi{Vec2(640, 360), Vec2(1280, 720)};

class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

TEST_F(SdlInputTest, KeysMapToGameKeys) {
    struct Case {
        SDL_Keycode sdl;
        Key key;
    };
    // Letters, digits and function keys are probed at both ends of their ranges. Both Enter keys
    // share Key::Return, and a key without a counterpart gives Key::None.
    const Case cases[] = {
        {SDLK_a, Key::A},
        {SDLK_z, Key::Z},
        {SDLK_0, Key::Alpha0},
        {SDLK_9, Key::Alpha9},
        {SDLK_F1, Key::F1},
        {SDLK_F12, Key::F12},
        {SDLK_ESCAPE, Key::Escape},
        {SDLK_TAB, Key::Tab},
        {SDLK_LEFT, Key::LeftArrow},
        {SDLK_RIGHT, Key::RightArrow},
        {SDLK_RETURN, Key::Return},
        {SDLK_KP_ENTER, Key::Return},
        {SDLK_LSHIFT, Key::LeftShift},
        {SDLK_RCTRL, Key::RightControl},
        {SDLK_CAPSLOCK, Key::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyFromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
    }
}

TEST_F(SdlInputTest, KeyEventsPressAndRelease) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_e;
    EXPECT_FALSE(InjectSdlEvent(e, kHiDpi));
    EXPECT_TRUE(Input::GetKeyDown(Key::E));
    EXPECT_TRUE(Input::GetKey(Key::E));
    // Starts a new frame, so that the release is seen apart from the press.
    Input::BeginFrame();
    e.type = SDL_KEYUP;
    InjectSdlEvent(e, kHiDpi);
    EXPECT_TRUE(Input::GetKeyUp(Key::E));
    EXPECT_FALSE(Input::GetKey(Key::E));
}

TEST_F(SdlInputTest, MouseLandsInDrawablePixelsFromTheBottomLeft) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 10;
    e.motion.y = 20;
    InjectSdlEvent(e, kHiDpi);
    // Scaling by 2 gives (20, 40) from the top; flipping y in the 720-pixel height gives 680.
    EXPECT_EQ(Input::mousePosition(), Vec2(20, 680));

    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 320;
    e.button.y = 0;
    InjectSdlEvent(e, kHiDpi);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(640, 720));

    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_RIGHT; // only the left button counts
    InjectSdlEvent(e, kHiDpi);
    // The left button pressed above is still held, as releasing the right one must not clear it.
    EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(SdlInputTest, MouseCopiesOfTouchesAreIgnored) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    // SDL marks mouse events it makes from touches with this id; counting them would report one
    // finger twice.
    e.button.which = SDL_TOUCH_MOUSEID;
    InjectSdlEvent(e, kHiDpi);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(SdlInputTest, FingersBecomeTouchesWithPhases) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 3;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.25f;
    InjectSdlEvent(e, kHiDpi);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    // Finger coordinates are fractions of the window: 0.25 * 1280 = 320, and (1 - 0.25) * 720 =
    // 540 after the flip.
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(320, 540));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    Input::BeginFrame();
    e.type = SDL_FINGERMOTION;
    e.tfinger.x = 0.5f;
    InjectSdlEvent(e, kHiDpi);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // Only x moved, by 0.25 of the 1280-pixel width.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(320, 0));

    Input::BeginFrame();
    e.type = SDL_FINGERUP;
    InjectSdlEvent(e, kHiDpi);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch stays listed for the frame in which it ended and is dropped by the next
    // BeginFrame.
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, WheelTextAndClosing) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 2;
    InjectSdlEvent(e, kHiDpi);
    // A flipped wheel reports the opposite sign, so the second event's 2 cancels the first.
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    InjectSdlEvent(e, kHiDpi);
    EXPECT_EQ(Input::mouseScrollDelta(), 0.0f);

    e = SDL_Event{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "é");
    InjectSdlEvent(e, kHiDpi);
    EXPECT_EQ(Input::inputString(), "é");

    e = SDL_Event{};
    e.type = SDL_QUIT;
    EXPECT_TRUE(InjectSdlEvent(e, kHiDpi));
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_TRUE(InjectSdlEvent(e, kHiDpi));
    // Among window events, a resize must not be taken for a close request.
    e.window.event = SDL_WINDOWEVENT_RESIZED;
    EXPECT_FALSE(InjectSdlEvent(e, kHiDpi));
}

} // namespace
} // namespace qv
