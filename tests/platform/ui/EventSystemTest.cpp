// The controls driven through the real event system, by injected mouse and touch input.
#include "UiFixture.h"

#include "platform/events/EventSystem.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <gmock/gmock.h>

namespace qv::test {
namespace {

// Installs the event system on top of the scene fixture, so that injected input takes the whole
// way: input state, raycast on the canvas, then the handlers of whatever was hit. No test here
// calls a handler directly. Each Mouse or Finger call is one frame.
class UiEventsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        EventSystem::Install(engine());
        canvas = MakeCanvas();
    }
    void TearDown() override {
        // Undone in reverse order: the event system was installed on the engine after the base
        // set-up, so it goes before the base fixture is torn down.
        EventSystem::Uninstall();
        UiTest::TearDown();
    }
    void Mouse(Vec2 p, bool pressed) {
        // Clears what belongs to the last frame before new input comes in, while a held button
        // stays held.
        Input::BeginFrame();
        Input::InjectMouseMove(p);
        // The button is injected only when its state changes. Passing true twice therefore means a
        // move with the button held, which is how the tests below drag.
        if (pressed != Input::GetMouseButton(0)) {
            Input::InjectMouseButton(pressed);
        }
        Step();
    }
    void Finger(Vec2 p, TouchPhase phase) {
        Input::BeginFrame();
        Input::InjectTouch(0, phase, p);
        Step();
    }
    Button* MakeButton(Transform& parent, const std::string& name, Vec2 size, Vec2 pos) {
        RectTransform* rt = Child(parent, name, size, pos);
        rt->gameObject()->AddComponent<Image>();
        // The label is as large as the button and drawn over it, so it is the label that the
        // pointer hits first.
        Child(*rt, "Label", size)->gameObject()->AddComponent<Text>()->text = name;
        return rt->gameObject()->AddComponent<Button>();
    }
    Canvas* canvas = nullptr;
};

TEST_F(UiEventsTest, MouseClickReachesTheButtonThroughItsLabel) {
    Button* b = MakeButton(canvas->transform(), "Play", {200, 50}, {0, 0});
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    Mouse({400, 300}, false);
    EXPECT_TRUE(b->isPointerInside());
    Mouse({400, 300}, true);
    // A few pixels between press and release still make a click.
    Mouse({405, 302}, false);
    EXPECT_EQ(clicks, 1);
    // Moving off before release: no click.
    Mouse({400, 300}, true);
    // The button covers y 275..325, so the pointer leaves it at 450 while still pressed.
    Mouse({400, 450}, true);
    Mouse({400, 450}, false);
    EXPECT_EQ(clicks, 1);
    // Not interactable: no click.
    b->interactable = false;
    Mouse({400, 300}, true);
    Mouse({400, 300}, false);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventsTest, TopmostButtonTakesTheTap) {
    Button* under = MakeButton(canvas->transform(), "Under", {300, 300}, {0, 0});
    Button* over = MakeButton(canvas->transform(), "Over", {100, 100}, {0, 0});
    int u = 0, o = 0;
    under->onClick.AddListener([&] { ++u; });
    over->onClick.AddListener([&] { ++o; });
    Finger({400, 300}, TouchPhase::Began);
    Finger({400, 300}, TouchPhase::Ended);
    // x 300 is inside the lower button, 250..550, but left of the upper one, 350..450. The first
    // tap lies in both and must count for the upper one alone.
    Finger({300, 300}, TouchPhase::Began);
    Finger({300, 300}, TouchPhase::Ended);
    EXPECT_EQ(o, 1);
    EXPECT_EQ(u, 1);
}

TEST_F(UiEventsTest, DraggingTheSliderHandle) {
    RectTransform* rt = Child(*canvas, "Volume", {200, 30}, {0, 0});
    rt->gameObject()->AddComponent<Image>();
    auto* s = rt->gameObject()->AddComponent<Slider>();
    RectTransform* handle = Child(*rt, "Handle", {20, 0});
    handle->anchorMin = Vec2(0, 0);
    handle->anchorMax = Vec2(0, 1);
    handle->gameObject()->AddComponent<Image>();
    s->handleRect = handle;
    // Hovers for a frame first, so the layout has run before the press.
    Mouse({300, 300}, false);
    Mouse({300, 300}, true);
    EXPECT_FLOAT_EQ(s->value(), 0.0f);
    Mouse({350, 300}, true);
    Mouse({450, 310}, true);
    // The handle was grabbed at its centre, so no offset applies: (450 - 300) / 200 = 0.75. The
    // change in y has no effect.
    EXPECT_FLOAT_EQ(s->value(), 0.75f);
    Mouse({450, 310}, false);
    EXPECT_FLOAT_EQ(s->value(), 0.75f);
}

TEST_F(UiEventsTest, SwipeOverAButtonScrollsInsteadOfClicking) {
    RectTransform* view = Child(*canvas, "View", {400, 200});
    // The view needs a graphic of its own, since a raycast finds graphics and the scroll view is
    // reached through them.
    view->gameObject()->AddComponent<Image>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    RectTransform* content = Child(*view, "Content", {1200, 200}, {0, 0}, {0, 0.5f}, {0, 0.5f});
    scroll->content = content;
    Button* card = MakeButton(content->transform(), "Card", {100, 100}, {0, 0});
    int clicks = 0;
    card->onClick.AddListener([&] { ++clicks; });
    Finger({400, 300}, TouchPhase::Began);
    // Six moves of 30 pixels bring the finger from 400 to 220, 180 in all. The check below asks
    // for just over 150, as the start of a swipe may pass before it counts as a drag.
    for (int i = 1; i <= 6; ++i) {
        Finger({400.0f - 30.0f * static_cast<float>(i), 300}, TouchPhase::Moved);
    }
    EXPECT_TRUE(scroll->dragging());
    Finger({220, 300}, TouchPhase::Ended);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(scroll->dragging());
    EXPECT_LT(content->anchoredPosition().x, -150.0f);
    // Letting go keeps the speed of the swipe, so the content would glide on to the left.
    EXPECT_LT(scroll->velocity().x, 0.0f);
}

} // namespace
} // namespace qv::test
