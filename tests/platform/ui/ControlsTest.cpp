/*
 * Drives each control by calling its pointer handlers directly, and the text field through
 * injected keys and text, then checks values, looks and the events reported to listeners. A shared
 * fixture puts every control on one canvas, 200x50 and centred on (400, 300) unless a position is
 * given. Listeners append to a vector or a counter, so a test can prove both that an event came
 * and that none came too often. Changes that take effect in the frame, such as fades, typing and
 * inertia, need a Step before they can be checked.
 */
#include "UiFixture.h"

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

#include <gmock/gmock.h>

namespace qv::test {
namespace {

class ControlTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
    }
    // A 200x50 control at the screen centre with an image as its target graphic.
    template <class T> T* Make(const std::string& name, Vec2 pos = Vec2(0.0f)) {
        // The image goes on before the control. No test assigns targetGraphic, and the button test
        // expects to find this image there.
        RectTransform* rt = Child(*canvas, name, {200, 50}, pos);
        rt->gameObject()->AddComponent<Image>();
        return rt->gameObject()->AddComponent<T>();
    }
    // Press at `down` and release at `up`, as the event system sends it.
    template <class T> void Click(T* c, Vec2 down, Vec2 up) {
        auto e = At(down);
        c->OnPointerEnter(e);
        c->OnPointerDown(e);
        e.position = up;
        c->OnPointerUp(e);
        // A control that does not handle clicks just skips this step, so the helper compiles and
        // runs for any type with the three handlers above.
        if (auto* h = dynamic_cast<IPointerClickHandler*>(c)) {
            h->OnPointerClick(e);
        }
    }
    Canvas* canvas = nullptr;
};

TEST_F(ControlTest, ButtonClicksOnlyWhenReleasedOverItAndInteractable) {
    auto* b = Make<Button>("Button");
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    Click(b, {400, 300}, {420, 310});
    EXPECT_EQ(clicks, 1);
    // Pressed, then the pointer moved off before letting go: no click.
    Click(b, {400, 300}, {400, 400});
    EXPECT_EQ(clicks, 1);
    b->interactable = false;
    Click(b, {400, 300}, {400, 300});
    // Press, the call from code, obeys the same rule as the pointer: nothing happens while the
    // button is not interactable or, further down, while its object is inactive.
    b->Press();
    EXPECT_EQ(clicks, 1);
    b->interactable = true;
    b->gameObject()->SetActive(false);
    b->Press();
    EXPECT_EQ(clicks, 1);
    b->gameObject()->SetActive(true);
    b->Press();
    EXPECT_EQ(clicks, 2);
    b->onClick.RemoveAllListeners();
    b->Press();
    EXPECT_EQ(clicks, 2);
}

TEST_F(ControlTest, ButtonTintFollowsHoverPressAndDisabled) {
    auto* b = Make<Button>("Button");
    // Without a fade each state's colour is reached at once and can be compared exactly right
    // after the handler call.
    b->colors.fadeDuration = 0.0f;
    Graphic* g = b->targetGraphic.get();
    ASSERT_EQ(g, b->GetComponent<Image>());
    Step();
    EXPECT_EQ(g->tint(), b->colors.normalColor);
    auto e = At({400, 300});
    b->OnPointerEnter(e);
    EXPECT_EQ(g->tint(), b->colors.highlightedColor);
    b->OnPointerDown(e);
    EXPECT_EQ(g->tint(), b->colors.pressedColor);
    b->OnPointerUp(e);
    b->OnPointerExit(e);
    EXPECT_EQ(g->tint(), b->colors.normalColor);
    // Code switching interactable off shows the disabled look on the next frame; the image's own
    // colour is untouched.
    b->interactable = false;
    Step();
    EXPECT_EQ(g->tint(), b->colors.disabledColor);
    EXPECT_EQ(g->color, Color(1.0f));
    // The look fades over real time, also while game time stands still.
    b->colors.fadeDuration = 0.1f;
    b->interactable = true;
    Time::SetTimeScale(0.0f);
    // Frames last 1/60 s, so three take 0.05 s and the 0.1 s fade is half done. Four more bring it
    // to about 0.117 s, past the end, where the tint must equal the target exactly.
    Step(3);
    EXPECT_NE(g->tint(), b->colors.normalColor);
    Step(4);
    EXPECT_EQ(g->tint(), b->colors.normalColor);
    // The time scale is global and would otherwise stay at zero for the tests that follow.
    Time::SetTimeScale(1.0f);
}

TEST_F(ControlTest, ToggleFlipsAndReportsChanges) {
    auto* t = Make<Toggle>("Toggle");
    RectTransform* check = Child(*t, "Check", {20, 20});
    t->graphic = check->gameObject()->AddComponent<Image>();
    std::vector<bool> seen;
    t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    // A new toggle starts switched on, so the first click turns it off.
    EXPECT_TRUE(t->isOn());
    Click(t, {400, 300}, {400, 300});
    EXPECT_FALSE(t->isOn());
    EXPECT_FALSE(t->graphic->enabled());
    t->SetIsOn(false); // no change, no event
    t->SetIsOn(true);
    // Sets the state and hides the check mark like SetIsOn, but tells no listener.
    t->SetIsOnWithoutNotify(false);
    EXPECT_TRUE(!t->isOn() && !t->graphic->enabled());
    t->interactable = false;
    Click(t, {400, 300}, {400, 300});
    EXPECT_FALSE(t->isOn());
    // Two entries for the whole test: the first click and SetIsOn(true). The repeated value, the
    // silent setter and the click while not interactable left nothing.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(ControlTest, SliderFollowsPressAndDrag) {
    // A 200-wide track from x 300 to 500, a fill and a 20-wide handle inside it.
    auto* s = Make<Slider>("Slider");
    RectTransform* fillArea = Child(*s, "Fill Area", {0, 0});
    // Anchors at 0 and 1 with a size of zero stretch the area over the whole slider, so both areas
    // span the full 200-wide track.
    fillArea->anchorMin = Vec2(0.0f);
    fillArea->anchorMax = Vec2(1.0f);
    RectTransform* fill = Child(*fillArea, "Fill", {0, 0});
    RectTransform* handleArea = Child(*s, "Handle Area", {0, 0});
    handleArea->anchorMin = Vec2(0.0f);
    handleArea->anchorMax = Vec2(1.0f);
    RectTransform* handle = Child(*handleArea, "Handle", {20, 0});
    handle->anchorMin = Vec2(0, 0);
    handle->anchorMax = Vec2(0, 1);
    s->fillRect = fill;
    s->handleRect = handle;
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    Step();

    auto e = At({350, 300});
    s->OnPointerDown(e);
    // The press is outside the handle, which sits around x 300, so the value jumps to the pointer:
    // (350 - 300) / 200 = 0.25.
    EXPECT_FLOAT_EQ(s->value(), 0.25f);
    e.position = {450, 300};
    s->OnDrag(e);
    EXPECT_FLOAT_EQ(s->value(), 0.75f);
    // Only x counts on this slider, so the drop in y changes nothing.
    e.position = {900, 100}; // dragging past the end stops at 1
    s->OnDrag(e);
    EXPECT_FLOAT_EQ(s->value(), 1.0f);
    e.position = {100, 300};
    s->OnDrag(e);
    EXPECT_FLOAT_EQ(s->value(), 0.0f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f, 1.0f, 0.0f}));

    s->SetValue(0.5f);
    // Layout has to run before the handle's screen position is read, because setting the value
    // moves its anchors.
    canvas->UpdateLayout();
    EXPECT_EQ(fill->anchorMax.x, 0.5f);
    EXPECT_NEAR(ScreenCenter(handle).x, 400.0f, 1e-3f);
    // Grabbing the handle off centre does not make it jump.
    e.position = {405, 300};
    s->OnPointerDown(e);
    EXPECT_FLOAT_EQ(s->value(), 0.5f);
    e.position = {425, 300};
    s->OnDrag(e);
    EXPECT_FLOAT_EQ(s->value(), 0.6f);
    // Out of range values from code are clamped; a disabled slider ignores the pointer.
    s->SetValue(7.0f);
    EXPECT_FLOAT_EQ(s->value(), 1.0f);
    s->interactable = false;
    e.position = {300, 300};
    s->OnPointerDown(e);
    s->OnDrag(e);
    EXPECT_FLOAT_EQ(s->value(), 1.0f);
}

TEST_F(ControlTest, DropdownListChoosesAndCloses) {
    auto* d = Make<Dropdown>("Language", {0, 100}); // 375..425 high
    RectTransform* caption = Child(*d, "Label", {180, 40});
    d->captionText = caption->gameObject()->AddComponent<Text>();
    d->AddOptions({"English", "Deutsch", "Türkçe"});
    std::vector<int> seen;
    d->onValueChanged.AddListener([&](int v) { seen.push_back(v); });
    Step();
    EXPECT_EQ(d->captionText->text, "English");

    Click(d, {400, 400}, {400, 400});
    ASSERT_TRUE(d->expanded());
    Step();
    // The list hangs below: items of 50 at 325..375, 275..325, 225..275, on top of everything.
    auto hits = canvas->RaycastGraphics({400, 250});
    ASSERT_FALSE(hits.empty());
    // The topmost graphic may be any part of the item, so the button is looked up from there
    // through its parents.
    auto* item = hits.front()->gameObject()->GetComponentInParent<Button>();
    ASSERT_TRUE(item);
    EXPECT_THAT(item->gameObject()->name(), ::testing::HasSubstr("Türkçe"));
    Click(item, {400, 250}, {400, 250});
    EXPECT_EQ(d->value(), 2);
    EXPECT_EQ(d->captionText->text, "Türkçe");
    EXPECT_FALSE(d->expanded());
    // The frame after the choice is needed before checking that nothing of the list can be hit any
    // more.
    Step();
    EXPECT_EQ(canvas->RaycastGraphics({400, 250}).size(), 0u);

    // A click beside the list closes it and changes nothing.
    Click(d, {400, 400}, {400, 400});
    Step();
    // While the list is open, even a far corner of the screen hits a graphic with a button on it,
    // and clicking that button is what closes the list.
    auto outside = canvas->RaycastGraphics({50, 50});
    ASSERT_FALSE(outside.empty());
    Click(outside.front()->GetComponent<Button>(), {50, 50}, {50, 50});
    EXPECT_FALSE(d->expanded());
    EXPECT_EQ(d->value(), 2);

    // Code: out-of-range values are brought into range; no options means value 0.
    d->SetValue(-1);
    EXPECT_EQ(d->value(), 0);
    d->SetValueWithoutNotify(9);
    EXPECT_EQ(d->value(), 2);
    d->ClearOptions();
    EXPECT_EQ(d->value(), 0);
    EXPECT_EQ(d->captionText->text, "");
    // Only the choice of 2 and SetValue(-1), brought up to 0, were reported. The silent setter and
    // ClearOptions changed the value without an event.
    EXPECT_EQ(seen, (std::vector<int>{2, 0}));
}

class InputFieldTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        field = Make<InputField>("Note");
        RectTransform* t = Child(*field, "Text", {190, 40});
        field->textComponent = t->gameObject()->AddComponent<Text>();
        field->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
        Step();
    }
    // Injected text is handled during Step. BeginFrame then starts fresh input, so the same text
    // is not typed again by the next Step.
    void Type(const std::string& s) {
        Input::InjectText(s);
        Step();
        Input::BeginFrame();
    }
    // The key goes up only after the frame has seen it go down. Without the release, a second
    // Press of the same key would not be a new key press.
    void Press(Key k) {
        Input::InjectKey(k, true);
        Step();
        Input::BeginFrame();
        Input::InjectKey(k, false);
    }
    InputField* field = nullptr;
    std::vector<std::string> changes, ended;
};

TEST_F(InputFieldTest, TypingEditingAndEndingEdit) {
    auto e = At({400, 300});
    field->OnPointerDown(e);
    ASSERT_TRUE(field->isFocused());
    Type("Schön");
    Type("!");
    EXPECT_EQ(field->text(), "Schön!");
    // The caret counts characters, not bytes: the text has six characters but seven bytes in
    // UTF-8.
    EXPECT_EQ(field->caretPosition(), 6);
    // The caret moves from 6 to 5, between n and the exclamation mark. Backspace takes the
    // character before it, leaving the caret at 4, and Delete takes the one after it.
    Press(Key::LeftArrow);
    Press(Key::Backspace); // removes the two-byte ö as one character
    EXPECT_EQ(field->text(), "Schö!");
    Press(Key::Delete);
    EXPECT_EQ(field->text(), "Schö");
    EXPECT_EQ(field->textComponent->text, "Schö");
    // In a single-line field Return ends the edit and reports the final text once.
    Press(Key::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Schö"}));
    // Typing while not focused does nothing.
    Type("x");
    EXPECT_EQ(field->text(), "Schö");
}

TEST_F(InputFieldTest, EscapeRestoresAndPressElsewhereEnds) {
    field->SetText("abc");
    auto e = At({400, 300});
    field->OnPointerDown(e);
    Type("def");
    Press(Key::Escape);
    EXPECT_EQ(field->text(), "abc");
    // Cancelling still reports an end of edit, with the restored text and not the typed one.
    EXPECT_EQ(ended, (std::vector<std::string>{"abc"}));
    field->OnPointerDown(e);
    Type("Ç");
    // The point is outside the field. No handler is called on it, so the focus is given up during
    // Step, and this time the typed text is kept.
    Input::InjectMouseMove({50, 50});
    Input::InjectMouseButton(true);
    Step();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended.back(), "abcÇ");
}

TEST_F(InputFieldTest, LimitAndControlCharacters) {
    field->characterLimit = 4;
    auto e = At({400, 300});
    field->OnPointerDown(e);
    Type("a\tb\x01ğüş");
    // The tab and the \x01 are dropped and do not count. The limit of 4 is in characters, so a, b,
    // ğ and ü fit although they take six bytes, and ş is cut off.
    EXPECT_EQ(field->text(), "abğü");
    field->SetText("0123456789");
    EXPECT_EQ(field->text(), "0123");
    // A limit of 0 means no limit, which the five characters after Return need.
    field->characterLimit = 0;
    field->lineType = InputField::LineType::MultiLineNewline;
    field->SetCaretPosition(2);
    Press(Key::Return);
    EXPECT_EQ(field->text(), "01\n23");
    EXPECT_TRUE(field->isFocused());
    // Losing interactable also takes the focus away, on the next frame.
    field->interactable = false;
    Step();
    EXPECT_FALSE(field->isFocused());
}

class ScrollTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // A 400-wide view over a 1200-wide row of content, left edges aligned.
        RectTransform* view = Child(*canvas, "View", {400, 200});
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        // Anchor and pivot are both on the left edge, so position x is 0 at the start of the row
        // and 400 - 1200 = -800 at its end.
        content = Child(*view, "Content", {1200, 200}, {0, 0}, Vec2(0, 0.5f), Vec2(0, 0.5f));
        content->SetAnchoredPosition({0, 0});
        scroll->content = content;
        Step();
    }
    // Moves in equal parts with one frame each, because the velocity comes from movement over
    // time. Counting from 1 to `frames` makes the last step land exactly on `to`.
    void Drag(Vec2 from, Vec2 to, int frames) {
        auto e = At(from);
        scroll->OnBeginDrag(e);
        for (int i = 1; i <= frames; ++i) {
            e.position = from + (to - from) * (static_cast<float>(i) / frames);
            scroll->OnDrag(e);
            Step();
        }
        scroll->OnEndDrag(e);
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollTest, DragMovesContentAndLeavesVelocity) {
    Drag({500, 300}, {300, 300}, 10); // 200 px left over 10 frames: 1200 px/s
    EXPECT_NEAR(content->anchoredPosition().x, -200.0f, 1e-3f);
    // The bound is below the full 1200 px/s, which leaves room for a velocity that is smoothed
    // over the frames.
    EXPECT_LT(scroll->velocity().x, -800.0f);
    EXPECT_EQ(scroll->velocity().y, 0.0f);
    // Inertia carries it on and slows it down.
    const float v0 = scroll->velocity().x;
    Step();
    const float x1 = content->anchoredPosition().x;
    EXPECT_LT(x1, -200.0f);
    // The velocity is negative, so greater means slower here.
    EXPECT_GT(scroll->velocity().x, v0);
    Wait(5.0f); // a twentieth of a second per second: still after five
    EXPECT_EQ(scroll->velocity().x, 0.0f);
    EXPECT_LT(content->anchoredPosition().x, x1);
}

TEST_F(ScrollTest, VelocityCanBeSetAndSpringsBackAtTheEnds) {
    scroll->SetVelocity({-600, 0});
    Step();
    EXPECT_LT(content->anchoredPosition().x, 0.0f);
    scroll->StopMovement();
    const float x = content->anchoredPosition().x;
    Step(5);
    EXPECT_EQ(content->anchoredPosition().x, x);
    // Dragged past the start, it follows less than the pointer and springs back.
    Drag({300, 300}, {500, 300}, 5);
    EXPECT_GT(content->anchoredPosition().x, 0.0f);
    // Content that followed the pointer fully would end at 200 + x, with x being where it stood
    // before the drag.
    EXPECT_LT(content->anchoredPosition().x, 200.0f + x);
    Wait(2.0f);
    EXPECT_NEAR(content->anchoredPosition().x, 0.0f, 0.5f);
    // Clamped views never leave their bounds.
    scroll->movementType = ScrollRect::MovementType::Clamped;
    // Fast enough to cross the whole row within a frame or so, yet the content must stop exactly
    // at -800, where the normalized position is 1.
    scroll->SetVelocity({-100000, 0});
    Wait(1.0f);
    EXPECT_NEAR(content->anchoredPosition().x, -800.0f, 1e-2f);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1.0f, 1e-4f);
}

TEST_F(ScrollTest, DisabledViewIgnoresDrags) {
    scroll->SetEnabled(false);
    Drag({500, 300}, {300, 300}, 5);
    EXPECT_EQ(content->anchoredPosition().x, 0.0f);
    EXPECT_EQ(scroll->velocity(), Vec2(0.0f));
}

} // namespace
} // namespace qv::test
