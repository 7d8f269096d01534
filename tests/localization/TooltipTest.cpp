/*
 * Drives tooltips frame by frame with an injected mouse position. The fixture builds a canvas with
 * a hidden panel and a separate button; a test attaches an activator to the button, calls its
 * pointer handlers directly and steps the engine until the wait has run out. The activator and the
 * panel meet through Tooltip's static members, so some tests call Tooltip::Show without an
 * activator.
 */
#include "localization/Tooltip.h"
#include "LocalizationFixture.h"
#include "localization/TooltipActivator.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

class Tooltips : public LocalizationTest {
protected:
    void SetUp() override {
        LocalizationTest::SetUp();
        UseTable("key,en,nl\ntooltip_tele1,Set an anchor,Zet een anker\n");
        SceneObject* canvas = scene().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        panel_ = scene().CreateObject("Tooltip", &canvas->transform());
        rect_ = panel_->AddComponent<RectTransform>();
        rect_->sizeDelta = Vec2(200.0f, 40.0f);
        SceneObject* label = scene().CreateObject("Text", &panel_->transform());
        label->AddComponent<RectTransform>();
        text_ = label->AddComponent<Text>();
        // Built apart from the object so that its text field is already set when the component is
        // attached.
        auto tip = std::make_unique<Tooltip>();
        tip->text = text_;
        panel_->AttachComponent(std::move(tip));
        button_ = scene().CreateObject("Button");
        Step(); // the canvas fits itself to the screen
    }
    // The button owns the component; the returned pointer is just for use in the test. The fields
    // are filled in before attaching, as with the panel.
    TooltipActivator* Activator(bool right = true, bool bottom = true) {
        auto a = std::make_unique<TooltipActivator>();
        a->textKey = "tooltip_tele1";
        a->displayRight = right;
        a->displayBottom = bottom;
        return static_cast<TooltipActivator*>(button_->AttachComponent(std::move(a)));
    }
    // Frames of pointer movement by `pixels` per frame to the right; true when the panel
    // was seen at any frame.
    bool Move(int frames, float pixels) {
        // Runs all frames even after the panel was seen, so mouse_ ends exactly frames times
        // pixels further right. With 0 pixels the pointer rests.
        bool seen = false;
        for (int i = 0; i < frames; ++i) {
            mouse_.x += pixels;
            Input::InjectMouseMove(mouse_);
            Step();
            seen = seen || panel_->activeSelf();
        }
        return seen;
    }
    // Sets the pointer position first and runs no frame, so a test's step count starts at the
    // moment of entering.
    void Enter(TooltipActivator* a) {
        Input::InjectMouseMove(mouse_);
        PointerEventData e;
        a->OnPointerEnter(e);
    }

    SceneObject* panel_ = nullptr;
    SceneObject* button_ = nullptr;
    RectTransform* rect_ = nullptr;
    Text* text_ = nullptr;
    Vec2 mouse_{300.0f, 200.0f};
};

TEST_F(Tooltips, PanelStartsHiddenAndFindsItsCanvas) {
    EXPECT_FALSE(panel_->activeSelf());
    EXPECT_TRUE(Tooltip::instance->myCanvas);
}

TEST_F(Tooltips, RestingPointerShowsTheTextAfterTheWait) {
    TooltipActivator* a = Activator();
    Enter(a);
    // At 60 frames a second the panel is still hidden after 47 frames and shown by frame 49, so
    // the wait ends between 0.783 s and 0.817 s.
    Step(47); // 0.783 s
    EXPECT_FALSE(panel_->activeSelf());
    Step(2);
    EXPECT_TRUE(panel_->activeSelf());
    EXPECT_EQ(text_->text, "Set an anchor");
    EXPECT_EQ(panel_->transform().position(), Vec3(300.0f, 200.0f, 0.0f));
    EXPECT_EQ(Tooltip::pos, Vec2(300.0f - 640.0f, 200.0f - 360.0f)); // origin: screen centre
    // Pivot (0, 1) is the upper left corner, so the panel hangs to the right of and below the
    // pointer.
    EXPECT_EQ(rect_->pivot, Vec2(0.0f, 1.0f));
}

TEST_F(Tooltips, SlowMovementStillShowsAndThePanelFollows) {
    TooltipActivator* a = Activator();
    Enter(a);
    // One pixel per frame doesn't restart the wait: after 47 + 3 frames the panel is up, at x =
    // 300 + 50 = 350.
    EXPECT_FALSE(Move(47, 1.0f));
    EXPECT_TRUE(Move(3, 1.0f));
    EXPECT_EQ(panel_->transform().position().x, mouse_.x);
}

TEST_F(Tooltips, MovementOfTwoPixelsPerFrameNeverShows) {
    TooltipActivator* a = Activator();
    Enter(a);
    // Three seconds, far longer than the wait, which each step of two pixels starts anew.
    EXPECT_FALSE(Move(180, 2.0f));
    // Once the pointer rests the wait starts again.
    EXPECT_FALSE(Move(47, 0.0f));
    EXPECT_TRUE(Move(3, 0.0f));
}

TEST_F(Tooltips, MovingHidesAShownPanel) {
    TooltipActivator* a = Activator();
    Enter(a);
    // One second, safely past the wait.
    Step(60);
    ASSERT_TRUE(panel_->activeSelf());
    Move(1, 2.0f);
    EXPECT_FALSE(panel_->activeSelf());
}

TEST_F(Tooltips, LeavingHidesAtOnce) {
    TooltipActivator* a = Activator();
    Enter(a);
    Step(60);
    ASSERT_TRUE(panel_->activeSelf());
    PointerEventData e;
    a->OnPointerExit(e);
    // No frame runs between the exit and this check, so the handler itself must hide the panel.
    // The next second shows that a resting pointer doesn't bring it back.
    EXPECT_FALSE(panel_->activeSelf());
    EXPECT_FALSE(Move(60, 0.0f));
}

TEST_F(Tooltips, DisablingHides) {
    TooltipActivator* a = Activator();
    Enter(a);
    Step(60);
    a->SetEnabled(false);
    EXPECT_FALSE(panel_->activeSelf());
    EXPECT_FALSE(a->inside);
}

TEST_F(Tooltips, TextFollowsTheLanguage) {
    TooltipActivator* a = Activator();
    // The language changes after the activator is attached, so a text fixed at that time would
    // still be English.
    LocalizationManager::SetLanguage("nl");
    Enter(a);
    Step(60);
    EXPECT_EQ(text_->text, "Zet een anker");
}

TEST_F(Tooltips, SidesSetThePivot) {
    struct Case {
        bool right, bottom;
        Vec2 pivot;
    };
    // x is 0 for right and 1 for left; y is 1 for below and 0 for above.
    for (const Case& c : {Case{true, true, {0, 1}}, Case{false, true, {1, 1}},
                          Case{true, false, {0, 0}}, Case{false, false, {1, 0}}}) {
        Tooltip::Show("x", c.right, c.bottom);
        EXPECT_EQ(rect_->pivot, c.pivot) << c.right << c.bottom;
    }
}

TEST_F(Tooltips, LeftAndAboveHangsTheLowerRightCornerAtThePointer) {
    Input::InjectMouseMove(mouse_);
    Tooltip::Show("x", false, false);
    Step(); // a layout pass of the canvas
    Vec3 corners[4];
    rect_->GetWorldCorners(corners);
    // Corner 3 is the lower right and corner 1 the upper left. With a 200 by 40 panel and the
    // pointer at (300, 200), they lie at (300, 200) and (100, 240).
    EXPECT_EQ(corners[3], Vec3(mouse_, 0.0f));
    EXPECT_EQ(corners[1], Vec3(mouse_.x - 200.0f, mouse_.y + 40.0f, 0.0f));
}

TEST_F(Tooltips, NoneOnMobile) {
    // Must come before the activator is attached, as it is expected to be disabled right after
    // that.
    Device::SetMobile(true);
    TooltipActivator* a = Activator();
    EXPECT_FALSE(a->enabled());
    Enter(a);
    EXPECT_FALSE(Move(120, 0.0f));
}

TEST_F(Tooltips, NothingBeforeThePointerEnters) {
    TooltipActivator* a = Activator();
    EXPECT_FALSE(Move(120, 0.0f));
    // Two seconds of frames without an enter must leave the time at infinity.
    EXPECT_EQ(a->lastMovedTime, std::numeric_limits<float>::infinity());
}

TEST(TooltipWithoutPanel, ShowAndHideDoNothing) {
    Tooltip::Show("x", true, true);
    Tooltip::Hide();
}

} // namespace
} // namespace qv::test
