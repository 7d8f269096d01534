/*
 * Checks how a canvas scales itself, answers pointer queries and turns its elements into draw
 * commands. The tests build a small tree of rectangles, run a layout or a whole frame, and compare
 * the scale factor, the names hit or the draw list with values worked out by hand. Screen points
 * count pixels from the bottom-left corner. Apart from the scaling table, which sets its own
 * sizes, the numbers assume an 800x600 screen, so an element centred on the canvas sits at (400,
 * 300). Draw lists are read after a Step, because the frame fills them.
 */
#include "UiFixture.h"

#include "platform/events/Raycaster.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <gmock/gmock.h>

namespace qv::test {
namespace {

struct ScaleCase {
    const char* name;
    CanvasScaler::ScreenMatchMode mode;
    float match;
    int width, height;
    float expected;
};

// Joins the scene fixture with a table row, so every row runs as a separate test on a fresh
// fixture.
class ScaleTest : public UiTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleTest, CanvasFitsTheReferenceResolution) {
    const ScaleCase& c = GetParam();
    SetScreen(c.width, c.height);
    SceneObject* o = scene().CreateObject("Canvas");
    auto* scaler = o->AddComponent<CanvasScaler>();
    scaler->referenceResolution = Vec2(1920, 1080);
    scaler->screenMatchMode = c.mode;
    // The match value counts in MatchWidthOrHeight mode: 0 takes the width ratio, 1 the height
    // ratio, and 0.5 blends them. The Shrink row passes 0 and still expects the height ratio, so
    // that mode has to ignore it.
    scaler->matchWidthOrHeight = c.match;
    auto* canvas = o->AddComponent<Canvas>();
    canvas->UpdateLayout();
    EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-4f);
    // The canvas covers the screen exactly, in canvas units.
    EXPECT_NEAR(canvas->rectTransform()->rect().width * canvas->scaleFactor(), c.width, 1e-2f);
    // On the 1080x2340 screen at scale 0.5625 the canvas is 1920 by 4160 units: the width equals
    // the reference and the height takes what is left. The tolerance is in pixels, so it is looser
    // than the one on the scale.
    EXPECT_NEAR(canvas->rectTransform()->rect().height * canvas->scaleFactor(), c.height, 1e-2f);
}

using M = CanvasScaler::ScreenMatchMode;
// The tall rows use 1080 / 1920 = 0.5625 for the width and 2340 / 1080 = 2.1667 for the height.
// The lambda turns the first field into the test name, so names must be unique and hold letters,
// digits or underscores only.
INSTANTIATE_TEST_SUITE_P(
    Scaling, ScaleTest,
    ::testing::Values(
        ScaleCase{"SameAsReference", M::MatchWidthOrHeight, 0, 1920, 1080, 1.0f},
        ScaleCase{"HalfWidth", M::MatchWidthOrHeight, 0, 960, 540, 0.5f},
        ScaleCase{"MatchWidthOnTallScreen", M::MatchWidthOrHeight, 0, 1080, 2340, 0.5625f},
        ScaleCase{"MatchHeightOnTallScreen", M::MatchWidthOrHeight, 1, 1080, 2340, 2.1666667f},
        // Halfway in log space: sqrt(0.5625 * 2.1667).
        ScaleCase{"MatchHalfOnTallScreen", M::MatchWidthOrHeight, 0.5f, 1080, 2340, 1.1039701f},
        ScaleCase{"ExpandTakesTheSmaller", M::Expand, 0, 1080, 2340, 0.5625f},
        ScaleCase{"ShrinkTakesTheLarger", M::Shrink, 0, 1080, 2340, 2.1666667f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(UiTest, ConstantPixelSizeAndConversionBothWays) {
    SceneObject* o = scene().CreateObject("Canvas");
    auto* scaler = o->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    scaler->scaleFactor = 2.0f;
    auto* canvas = o->AddComponent<Canvas>();
    canvas->UpdateLayout();
    EXPECT_EQ(canvas->scaleFactor(), 2.0f);
    // The canvas origin is the screen centre; screen y runs up from the bottom.
    EXPECT_EQ(canvas->ScreenToCanvasPoint(Vec2(400, 300)), Vec2(0, 0));
    // Subtract the centre, then divide by the scale: (0 - 400) / 2 = -200 and (0 - 300) / 2 =
    // -150.
    EXPECT_EQ(canvas->ScreenToCanvasPoint(Vec2(0, 0)), Vec2(-200, -150));
    EXPECT_EQ(canvas->ScreenToCanvasPoint(Vec2(800, 600)), Vec2(200, 150));
    EXPECT_EQ(canvas->CanvasToScreenPoint(Vec2(-200, 150)), Vec2(0, 600));
    // A point off the pixel grid goes to canvas units and back, with a tolerance for float
    // rounding.
    const Vec2 p(123.5f, 456.25f);
    const Vec2 back = canvas->CanvasToScreenPoint(canvas->ScreenToCanvasPoint(p));
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.y, p.y, 1e-3f);
}

// Three overlapping buttons-to-be: a back panel, a front panel, and a child of the back panel.
class HitTest : public UiTest {
protected:
    // On screen Back covers x 250..550, BackChild 350..450 and Front 440..540, all centred on y
    // 300. The points in the tests below are picked from these ranges, so a changed size or offset
    // here shifts their expected hits.
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        back = Child(*canvas, "Back", {300, 300})->gameObject()->AddComponent<Image>();
        backChild = Child(*back, "BackChild", {100, 100})->gameObject()->AddComponent<Image>();
        front = Child(*canvas, "Front", {100, 100}, {90, 0})->gameObject()->AddComponent<Image>();
    }
    // Returns the names in the order Raycast delivers them, because the order is what the tests
    // compare.
    std::vector<std::string> Hits(Vec2 p) {
        std::vector<RaycastResult> out;
        canvas->Raycast(p, out);
        std::vector<std::string> names;
        for (auto& r : out) {
            names.push_back(r.object->name());
        }
        return names;
    }
    Canvas* canvas = nullptr;
    Image *back = nullptr, *backChild = nullptr, *front = nullptr;
};

TEST_F(HitTest, TopmostFirstInDrawingOrder) {
    using ::testing::ElementsAre;
    EXPECT_THAT(Hits({400, 300}), ElementsAre("BackChild", "Back"));
    EXPECT_THAT(Hits({500, 300}), ElementsAre("Front", "Back"));
    // Only x 440..450 lies in all three rectangles, so 445 shows the full order: Front is a later
    // sibling than Back, and a child is drawn over its parent.
    EXPECT_THAT(Hits({445, 300}), ElementsAre("Front", "BackChild", "Back"));
    EXPECT_THAT(Hits({100, 100}), ElementsAre());
    // Moving the back panel last puts it and its child on top.
    back->transform().SetAsLastSibling();
    EXPECT_THAT(Hits({445, 300}), ElementsAre("BackChild", "Back", "Front"));
}

TEST_F(HitTest, SkipsWhatCannotBeHit) {
    using ::testing::ElementsAre;
    // Two ways to drop out of hit testing while the object stays active: the graphic declines
    // raycasts, or its component is disabled. Either way the hit passes on to what lies beneath.
    front->raycastTarget = false;
    backChild->SetEnabled(false);
    EXPECT_THAT(Hits({445, 300}), ElementsAre("Back"));
    back->gameObject()->SetActive(false);
    EXPECT_THAT(Hits({445, 300}), ElementsAre());
    // A disabled canvas answers nothing and leaves the event system.
    back->gameObject()->SetActive(true);
    // Back is active again at this point, so the empty result below can come only from the
    // disabled canvas.
    canvas->SetEnabled(false);
    EXPECT_THAT(Hits({445, 300}), ElementsAre());
    const auto all = PointerRaycaster::all();
    EXPECT_EQ(std::count(all.begin(), all.end(), canvas), 0);
}

TEST_F(HitTest, MaskClipsHitsToTheViewport) {
    using ::testing::ElementsAre;
    // The back panel becomes a 300x300 viewport (250..550); its child slides half out.
    auto* mask = back->gameObject()->AddComponent<RectMask2D>();
    backChild->rectTransform()->SetAnchoredPosition({150, 0}); // 500..600
    EXPECT_THAT(Hits({570, 300}), ElementsAre());
    // Front ends at 540 and is not a child of the masked panel, so the mask leaves it alone. The
    // child is hit here because 520 is still inside the viewport, which ends at 550.
    EXPECT_THAT(Hits({520, 300}), ElementsAre("Front", "BackChild", "Back"));
    mask->SetEnabled(false);
    // Without the mask the child is hit over its full 500..600, while Back itself still ends at
    // 550 and stays out of the result.
    EXPECT_THAT(Hits({570, 300}), ElementsAre("BackChild"));
}

TEST_F(UiTest, RaycastersByCanvasSortingOrder) {
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 5);
    // The priority is 100 plus the sorting order, so 5 gives 105.
    EXPECT_EQ(low->priority(), 100);
    EXPECT_EQ(high->priority(), 105);
    const auto all = PointerRaycaster::all();
    const auto hi = std::find(all.begin(), all.end(), high);
    const auto lo = std::find(all.begin(), all.end(), low);
    // Both searches must succeed before the iterators are compared, since a missing canvas would
    // yield end() and make the order check meaningless.
    ASSERT_NE(hi, all.end());
    ASSERT_NE(lo, all.end());
    // Low was created first, so High can come first only through its priority and not through
    // creation order.
    EXPECT_LT(hi, lo);
}

TEST_F(UiTest, MenuOfButtonsDrawsInTwoCommands) {
    // Ten buttons on one sprite with a label each: backgrounds batch together, labels too.
    Canvas* canvas = MakeCanvas();
    auto sprite = Sprite::Create(std::make_shared<Texture2D>(8, 8), {0, 0, 8, 8});
    for (int i = 0; i < 10; ++i) {
        // Buttons are 40 high and 50 apart, so no button or label overlaps a neighbour. That lets
        // the backgrounds merge although a label sits between each two of them in the tree.
        RectTransform* b = Child(*canvas, "Button" + std::to_string(i), {200, 40},
                                 {0, 250 - 50.0f * static_cast<float>(i)});
        b->gameObject()->AddComponent<Image>()->sprite = sprite;
        RectTransform* l = Child(*b, "Label", {180, 30});
        l->gameObject()->AddComponent<Text>()->text = "Level " + std::to_string(i);
    }
    Step();
    const UiDrawList& list = canvas->drawList();
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].texture, sprite->texture.get());
    // A simple image is one quad of two triangles, which makes six indices per button.
    EXPECT_EQ(list.commands[0].indexCount, 10u * 6u);
    EXPECT_NE(list.commands[1].texture, sprite->texture.get());
    auto sorted = UiDrawLists::Sorted();
    EXPECT_NE(std::find(sorted.begin(), sorted.end(), &list), sorted.end());
}

TEST_F(UiTest, OverlapKeepsTheDrawingOrder) {
    // A plain panel over a sprite image over another plain panel: three commands, in order.
    Canvas* canvas = MakeCanvas();
    auto sprite = Sprite::Create(std::make_shared<Texture2D>(8, 8), {0, 0, 8, 8});
    // A covers canvas x -50..50, B -30..70 and C -10..90, so each overlaps the others. A and C
    // both draw without a texture, yet merging them would put C under B or A over it.
    auto* a = Child(*canvas, "A", {100, 100})->gameObject()->AddComponent<Image>();
    auto* b = Child(*canvas, "B", {100, 100}, {20, 0})->gameObject()->AddComponent<Image>();
    b->sprite = sprite;
    auto* c = Child(*canvas, "C", {100, 100}, {40, 0})->gameObject()->AddComponent<Image>();
    c->color = Color(1, 0, 0, 1);
    (void)a;
    Step();
    const UiDrawList& list = canvas->drawList();
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[0].texture, nullptr);
    EXPECT_EQ(list.commands[1].texture, sprite->texture.get());
    EXPECT_EQ(list.commands[2].texture, nullptr);
    // The last command holds C, the red one.
    const UiVertex& v = list.vertices[list.indices[list.commands[2].firstIndex]];
    EXPECT_EQ(v.color, Color(1, 0, 0, 1));
}

TEST_F(UiTest, DrawListIsInScreenPixelsWithTintAndClip) {
    SceneObject* o = scene().CreateObject("Canvas");
    auto* scaler = o->AddComponent<CanvasScaler>();
    scaler->referenceResolution = Vec2(400, 300); // scale 2 on 800x600
    auto* canvas = o->AddComponent<Canvas>();
    canvas->UpdateLayout();
    RectTransform* view = Child(*canvas, "View", {100, 100});
    view->gameObject()->AddComponent<RectMask2D>();
    // With its pivot at the bottom-left, the image grows up and right from the centre of the view.
    auto* img = Child(*view, "Img", {50, 50}, {0, 0}, Vec2(0.5f), Vec2(0, 0))
                    ->gameObject()
                    ->AddComponent<Image>();
    // A duration of 0 applies the tint at once, so the first frame already shows it.
    img->CrossFadeColor(Color(0.5f, 0.5f, 0.5f, 1.0f), 0.0f, true);
    // Invisible elements cost nothing.
    Child(*canvas, "Hidden", {10, 10})->gameObject()->AddComponent<Image>()->color = Color(0.0f);
    Step();
    const UiDrawList& list = canvas->drawList();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_TRUE(list.commands[0].clip);
    // The view spans -50..50 units, which is 300..500 by 200..400 in pixels. The clip rectangle
    // holds x, y, width and height, not two corners.
    EXPECT_EQ(list.commands[0].clipRect, Vec4(300, 200, 200, 200));
    // Four vertices are the one visible image. The element with the all-zero colour adds none.
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_EQ(list.vertices[0].position, Vec2(400, 300)); // bottom-left at the centre
    EXPECT_EQ(list.vertices[2].position, Vec2(500, 400)); // 50 units = 100 pixels
    EXPECT_NEAR(list.vertices[0].color.r, 0.5f, 1e-6f);
    // Disabling the canvas takes its list out of the renderer's.
    canvas->SetEnabled(false);
    auto sorted = UiDrawLists::Sorted();
    EXPECT_EQ(std::find(sorted.begin(), sorted.end(), &list), sorted.end());
}

} // namespace
} // namespace qv::test
