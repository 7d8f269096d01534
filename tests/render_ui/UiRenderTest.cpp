// A sample menu drawn by the real window and OpenGL renderer (under Xvfb with Mesa in CI), read
// back from a screenshot and checked at known points. Skips when no display can be opened.
// QV_RENDER_SHOTS names a folder to keep the picture in, to look at.
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "support/WindowFixture.h"

#include <cstdlib>

namespace qv {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
const Color kBackground(0.10f, 0.12f, 0.16f, 1.0f);
const Color kPanel(0.20f, 0.24f, 0.32f, 1.0f);
const Color kButton(0.90f, 0.55f, 0.15f, 1.0f);
const Color kCheck(0.20f, 0.85f, 0.35f, 1.0f);
const Color kFill(0.25f, 0.55f, 0.95f, 1.0f);
const Color kCard(0.85f, 0.20f, 0.30f, 1.0f);

::testing::AssertionResult Near(const Color& got, const Color& want, float tol = 3.0f / 255.0f) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(got[i] - want[i]) > tol) {
            return ::testing::AssertionFailure()
                   << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r
                   << ", " << want.g << ", " << want.b << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

class UiRenderTest : public test::WindowTest {
protected:
    UiRenderTest() : WindowTest(kWidth, kHeight, "Quillvane UI render test") {}

    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        Device::SetScreen(kWidth, kHeight, 96.0f);
    }
    RectTransform* Box(Transform& parent, const std::string& name, Vec2 size, Vec2 pos, Color c,
                       Vec2 anchor = Vec2(0.5f)) {
        RectTransform* rt = RectTransform::Create(name, parent);
        rt->anchorMin = rt->anchorMax = anchor;
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        rt->gameObject()->AddComponent<Image>()->color = c;
        return rt;
    }
    Text* Label(Transform& parent, const std::string& s, float size, TextAnchor a) {
        RectTransform* rt = RectTransform::Create("Label", parent);
        rt->anchorMin = Vec2(0.0f);
        rt->anchorMax = Vec2(1.0f);
        rt->sizeDelta = Vec2(-8, 0);
        rt->SetAnchoredPosition(Vec2(0.0f));
        auto* t = rt->gameObject()->AddComponent<Text>();
        t->text = s;
        t->fontSize = size;
        t->alignment = a;
        t->raycastTarget = false;
        return t;
    }
    // Canvas units are screen pixels here (reference = screen); y from the bottom.
    static Color At(const Texture2D& t, int x, int y) { return t.GetPixel(x, y); }
    // Share of bright pixels in a screen rectangle: where text is drawn.
    static float Ink(const Texture2D& t, int x0, int y0, int x1, int y1) {
        int bright = 0, all = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Color c = t.GetPixel(x, y);
                bright += (c.r + c.g + c.b) > 2.4f;
                ++all;
            }
        }
        return all ? static_cast<float>(bright) / static_cast<float>(all) : 0.0f;
    }
};

TEST_F(UiRenderTest, SampleMenu) {
    SceneObject* camObj = scene().CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    auto* cam = camObj->AddComponent<Camera>();
    cam->backgroundColor = kBackground;

    SceneObject* co = scene().CreateObject("Canvas");
    co->AddComponent<CanvasScaler>()->referenceResolution = Vec2(kWidth, kHeight);
    auto* canvas = co->AddComponent<Canvas>();
    canvas->UpdateLayout();
    Transform& root = co->transform();

    // Left column: a button, a toggle, a slider and a dropdown (x 20..220).
    RectTransform* button = Box(root, "Button", {200, 40}, {120, -40}, kButton, {0, 1});
    button->gameObject()->AddComponent<Button>();
    Label(button->transform(), "Spielen", 22, TextAnchor::MiddleCenter);

    RectTransform* toggleBox = Box(root, "Toggle", {30, 30}, {35, -100}, kPanel, {0, 1});
    auto* toggle = toggleBox->gameObject()->AddComponent<Toggle>();
    toggle->graphic = Box(toggleBox->transform(), "Check", {20, 20}, {0, 0}, kCheck)
                          ->gameObject()
                          ->GetComponent<Image>();

    RectTransform* sliderBox = Box(root, "Slider", {200, 20}, {120, -150}, kPanel, {0, 1});
    auto* slider = sliderBox->gameObject()->AddComponent<Slider>();
    RectTransform* fill = Box(sliderBox->transform(), "Fill", {0, 0}, {0, 0}, kFill);
    fill->anchorMin = Vec2(0.0f);
    fill->anchorMax = Vec2(1.0f);
    slider->fillRect = fill;
    slider->SetValue(0.5f);

    RectTransform* dropBox = Box(root, "Dropdown", {200, 36}, {120, -200}, kPanel, {0, 1});
    auto* dropdown = dropBox->gameObject()->AddComponent<Dropdown>();
    dropdown->captionText = Label(dropBox->transform(), "", 18, TextAnchor::MiddleLeft);
    dropdown->AddOptions({"Nederlands", "Français", "Deutsch"});
    dropdown->SetValue(1);

    // Right column: the nine languages (x 260..620).
    RectTransform* langs = Box(root, "Languages", {360, 280}, {440, -160}, kPanel, {0, 1});
    Label(langs->transform(),
          "Nederlands: Wij zijn blij\nFrançais: Ça va très bien\nDeutsch: Größe, Straße\n"
          "Italiano: Perché così\nPolski: Zażółć gęślą jaźń\nPortuguês: São João\n"
          "Español: Mañana, señor\nTürkçe: Işık, ağaç, İstanbul\nEnglish: Hello",
          18, TextAnchor::UpperLeft);

    // Bottom: a scroll view of cards, its third card cut by the viewport's right edge.
    RectTransform* view = Box(root, "Scroll View", {400, 100}, {220, 70}, kPanel, {0, 0});
    view->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    RectTransform* content = RectTransform::Create("Content", view->transform());
    content->anchorMin = content->anchorMax = content->pivot = Vec2(0, 0.5f);
    content->sizeDelta = Vec2(1000, 100);
    content->SetAnchoredPosition(Vec2(0.0f));
    scroll->content = content;
    for (int i = 0; i < 6; ++i) {
        Box(content->transform(), "Card " + std::to_string(i), {120, 80},
            {70.0f + 160.0f * static_cast<float>(i), 0}, kCard, {0, 0.5f});
    }

    auto shot = Frame("ui_menu.png");
    ASSERT_TRUE(shot);
    const Texture2D& t = *shot;
    EXPECT_EQ(t.width(), kWidth);
    // Button body (beside its label), toggle check, slider filled half and empty half.
    EXPECT_TRUE(Near(At(t, 30, 440), kButton));
    EXPECT_TRUE(Near(At(t, 35, 380), kCheck));
    EXPECT_TRUE(Near(At(t, 60, 330), kFill));
    EXPECT_TRUE(Near(At(t, 180, 330), kPanel));
    EXPECT_TRUE(Near(At(t, 5, 5), kBackground));
    // Text is drawn: the label on the button, the dropdown caption, the language block.
    EXPECT_GT(Ink(t, 70, 425, 170, 455), 0.05f);
    EXPECT_GT(Ink(t, 24, 270, 120, 290), 0.05f);
    EXPECT_GT(Ink(t, 264, 410, 560, 460), 0.05f);
    EXPECT_GT(Ink(t, 264, 272, 400, 290), 0.05f); // the last line
    // Scroll view: the first card; the third one (x 340..460) is cut at the viewport's end (420).
    EXPECT_TRUE(Near(At(t, 80, 70), kCard));
    EXPECT_TRUE(Near(At(t, 410, 70), kCard));
    EXPECT_TRUE(Near(At(t, 430, 70), kBackground));
    EXPECT_TRUE(Near(At(t, 150, 70), kPanel)); // the gap between two cards

    // Unchecked toggle and an open dropdown list over the languages.
    toggle->SetIsOn(false);
    dropdown->Show();
    auto shot2 = Frame("ui_menu_open.png");
    ASSERT_TRUE(shot2);
    EXPECT_TRUE(Near(At(*shot2, 35, 380), kPanel));
    EXPECT_TRUE(Near(At(*shot2, 30, 230), dropdown->itemColor));
    EXPECT_TRUE(Near(At(*shot2, 30, 196), dropdown->selectedItemColor));
}

} // namespace
} // namespace qv
