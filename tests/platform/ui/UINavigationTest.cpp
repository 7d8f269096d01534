// Keys and a controller moving the focus over a page of controls: a column of buttons beside
// a slider, in an overlay canvas.
#include "platform/ui/UINavigation.h"
#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class UINavigationTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas_ = MakeCanvas();
        page_ = Child(*canvas_, "Page", Vec2(800, 600));
        // Play, Options, Quit in a column on the left; Volume on the right of Options.
        const char* names[] = {"Play", "Options", "Quit"};
        for (int i = 0; i < 3; ++i) {
            RectTransform* rt = Child(*page_, names[i], Vec2(200, 60), Vec2(-150, 100 - 100 * i));
            auto* b = rt->gameObject()->AddComponent<Button>();
            b->onClick.AddListener([this, n = std::string(names[i])] { clicked_.push_back(n); });
            buttons_.push_back(b);
        }
        RectTransform* s = Child(*page_, "Volume", Vec2(240, 30), Vec2(180, 0));
        slider_ = s->gameObject()->AddComponent<Slider>();
        slider_->SetValue(0.5f);
        RectTransform* frame = Child(*canvas_, "Frame", Vec2(10, 10));
        nav_ = canvas_->gameObject()->AddComponent<UINavigation>();
        nav_->frame = frame;
        canvas_->UpdateLayout();
        // Keys are in use.
        Input::InjectKey(Key::F1, true);
        Input::InjectKey(Key::F1, false);
        Input::BeginFrame();
    }
    // A press in one frame and the release in the next, as the runner delivers them.
    template <class Inject> void Tap(Inject inject) {
        for (bool down : {true, false}) {
            inject(down);
            Step();
            Input::BeginFrame();
        }
    }
    void Press(Key k) {
        Tap([k](bool down) { Input::InjectKey(k, down); });
    }
    void Pad(GamepadButton b) {
        Tap([b](bool down) { Input::InjectButton(b, down); });
    }
    std::string Focused() const { return nav_->focused() ? nav_->focused()->name() : "none"; }

    Canvas* canvas_ = nullptr;
    RectTransform* page_ = nullptr;
    std::vector<Button*> buttons_;
    Slider* slider_ = nullptr;
    UINavigation* nav_ = nullptr;
    std::vector<std::string> clicked_;
};

TEST_F(UINavigationTest, TheFocusStartsOnTheFirstControlAndFollowsTheArrows) {
    nav_->SetRoot(page_->gameObject());
    EXPECT_EQ(Focused(), "Play");
    EXPECT_TRUE(nav_->frame->gameObject()->activeSelf());
    EXPECT_EQ(nav_->frame->transform().parent(), &buttons_[0]->transform());
    struct Case {
        Key key;
        const char* expected;
    };
    const Case cases[] = {
        {Key::DownArrow, "Options"}, {Key::DownArrow, "Quit"},    {Key::DownArrow, "Quit"},
        {Key::UpArrow, "Options"},   {Key::RightArrow, "Volume"}, {Key::LeftArrow, "Volume"},
    };
    for (const Case& c : cases) {
        Press(c.key);
        EXPECT_EQ(Focused(), c.expected) << KeyName(c.key);
    }
    // Left and right step a focused slider instead of leaving it.
    EXPECT_FLOAT_EQ(slider_->value(), 0.4f);
    Press(Key::RightArrow);
    Press(Key::RightArrow);
    EXPECT_FLOAT_EQ(slider_->value(), 0.6f);
    Press(Key::UpArrow);
    EXPECT_EQ(Focused(), "Play");
}

TEST_F(UINavigationTest, EnterAndAPressTheFocusedButton) {
    nav_->SetRoot(page_->gameObject());
    Press(Key::Return);
    Pad(GamepadButton::DPadDown);
    Pad(GamepadButton::A);
    EXPECT_EQ(clicked_, (std::vector<std::string>{"Play", "Options"}));
}

TEST_F(UINavigationTest, DisabledControlsAndPagesOutsideTheRootAreSkipped) {
    buttons_[1]->interactable = false;
    nav_->SetRoot(page_->gameObject());
    Press(Key::DownArrow);
    EXPECT_EQ(Focused(), "Quit");
    nav_->SetRoot(nullptr);
    Press(Key::UpArrow);
    Press(Key::Return);
    EXPECT_TRUE(clicked_.empty());
    EXPECT_FALSE(nav_->frame->gameObject()->activeSelf());
}

TEST_F(UINavigationTest, ThePointerHidesTheFrame) {
    nav_->SetRoot(page_->gameObject());
    ASSERT_TRUE(nav_->frame->gameObject()->activeSelf());
    Input::InjectMouseMove(Vec2(5, 5));
    Step();
    EXPECT_FALSE(nav_->frame->gameObject()->activeSelf());
    Press(Key::DownArrow);
    EXPECT_TRUE(nav_->frame->gameObject()->activeSelf());
}

} // namespace
} // namespace qv
