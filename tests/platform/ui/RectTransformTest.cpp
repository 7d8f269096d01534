/*
 * Checks how a RectTransform turns anchors, pivot, sizeDelta and anchoredPosition into a rectangle
 * on the canvas. A table of cases is laid out at two screen sizes; the other tests cover setters
 * that derive one value from another, moves made through the plain Transform, and mapping screen
 * points back to local ones. Expected numbers rest on an 800x600 canvas, the size in use until
 * SetScreen is called. Where the screen or a parent changes size, UpdateLayout() runs before
 * results are read.
 */
#include "UiFixture.h"

#include "platform/reflect/FieldVisitor.h"

#include <gmock/gmock.h>

namespace qv::test {
namespace {

// Along each axis the size is the parent's span between the anchors plus sizeDelta, and the pivot
// lies anchoredPosition away from the point at the pivot's fraction between the anchors.
// RightHalfPivotRight at 800 wide: 400 - 50 = 350, ending at 800, so it starts at 450.
struct AnchorCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    // Expected screen corners (bottom-left, top-right) at 800x600 and at 1024x768.
    Vec2 min800, max800, min1024, max1024;
};

class AnchorTest : public UiTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchorTest, CornersFollowTheScreen) {
    const AnchorCase& c = GetParam();
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = RectTransform::Create("Element", canvas->transform());
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->sizeDelta = c.sizeDelta;
    rt->SetAnchoredPosition(c.anchoredPosition);

    // Corner 0 is compared with the bottom-left and corner 2 with the top-right. The anchored
    // position is relative to the anchors, so it must read back unchanged at both screen sizes.
    auto check = [&](Vec2 mn, Vec2 mx) {
        canvas->UpdateLayout();
        Vec3 w[4];
        rt->GetWorldCorners(w);
        EXPECT_NEAR(w[0].x, mn.x, 1e-3f);
        EXPECT_NEAR(w[0].y, mn.y, 1e-3f);
        EXPECT_NEAR(w[2].x, mx.x, 1e-3f);
        EXPECT_NEAR(w[2].y, mx.y, 1e-3f);
        EXPECT_NEAR(rt->anchoredPosition().x, c.anchoredPosition.x, 1e-3f);
        EXPECT_NEAR(rt->anchoredPosition().y, c.anchoredPosition.y, 1e-3f);
    };
    check(c.min800, c.max800);
    SetScreen(1024, 768);
    check(c.min1024, c.max1024);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Anchors, AnchorTest,
    ::testing::Values(
        //          name                        anchorMin   anchorMax  pivot        sizeDelta   position
        AnchorCase{"CentreCentre",             {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0},
                   {350, 275}, {450, 325}, {462, 359}, {562, 409}},
        AnchorCase{"TopRightCorner",           {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20},
                   {690, 530}, {790, 580}, {914, 698}, {1014, 748}},
        AnchorCase{"BottomLeftPivotLowerLeft", {0, 0}, {0, 0}, {0, 0}, {60, 40}, {5, 5},
                   {5, 5}, {65, 45}, {5, 5}, {65, 45}},
        AnchorCase{"StretchedWithMargins",     {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0},
                   {10, 20}, {790, 580}, {10, 20}, {1014, 748}},
        AnchorCase{"BottomBarFullWidth",       {0, 0}, {1, 0}, {0.5f, 0}, {0, 80}, {0, 0},
                   {0, 0}, {800, 80}, {0, 0}, {1024, 80}},
        // Shrinking a stretched element with the pivot on the right takes from the left.
        AnchorCase{"RightHalfPivotRight",      {0.5f, 0}, {1, 1}, {1, 0.5f}, {-50, 0}, {0, 0},
                   {450, 0}, {800, 600}, {562, 0}, {1024, 768}}),
    [](const auto& p) { return std::string(p.param.name); });
// clang-format on

TEST_F(UiTest, OffsetsAndSizeDeltaAgree) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = RectTransform::Create("Element", canvas->transform());
    rt->anchorMin = Vec2(0.0f);
    rt->anchorMax = Vec2(1.0f);
    // An off-centre pivot, because offsets are measured from the anchors to the edges and must
    // come out the same wherever the pivot is.
    rt->pivot = Vec2(0.25f, 0.75f);
    rt->SetOffsetMin(Vec2(10, 20));
    rt->SetOffsetMax(Vec2(-30, -40));
    EXPECT_EQ(rt->offsetMin(), Vec2(10, 20));
    EXPECT_EQ(rt->offsetMax(), Vec2(-30, -40));
    // sizeDelta is offsetMax - offsetMin: (-30 - 10, -40 - 20). Added to the 800x600 span it
    // leaves 760x540.
    EXPECT_EQ(rt->sizeDelta, Vec2(-40, -60));
    EXPECT_EQ(rt->rect().size(), Vec2(760, 540));
    Vec3 w[4];
    rt->GetWorldCorners(w);
    EXPECT_NEAR(w[0].x, 10, 1e-3f);
    EXPECT_NEAR(w[0].y, 20, 1e-3f);
    EXPECT_NEAR(w[2].x, 770, 1e-3f);
    EXPECT_NEAR(w[2].y, 560, 1e-3f);
}

TEST_F(UiTest, SizeWithCurrentAnchorsKeepsThePivotInPlace) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = Child(*canvas, "E", {100, 100}, {20, 30}, Vec2(0.5f), Vec2(0, 0));
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 250);
    // Only the named axis changes; the height stays 100.
    EXPECT_EQ(rt->rect().size(), Vec2(250, 100));
    EXPECT_EQ(rt->anchoredPosition(), Vec2(20, 30));
    // Stretched anchors: the size counts the parent's span.
    rt->anchorMin = Vec2(0, 0);
    rt->anchorMax = Vec2(1, 0);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    // The anchors now span the 800 pixel canvas, so sizeDelta becomes -500 to leave a width of
    // 300.
    EXPECT_FLOAT_EQ(rt->sizeDelta.x, 300 - 800);
    EXPECT_FLOAT_EQ(rt->rect().width, 300);
}

TEST_F(UiTest, CodeMovingTheTransformKeepsItsPlaceWhenTheParentResizes) {
    // Panels of a scroll view are moved through their transforms by tweens.
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = Child(*canvas, "Panel", {400, 300}, {0, 0}, Vec2(0.5f));
    RectTransform* card = Child(*panel, "Card", {50, 50}, {0, 0}, Vec2(0, 0.5f));
    // Read the whole position first so that y and z go back unchanged.
    Vec3 lp = card->transform().localPosition();
    lp.x = -120.0f;
    card->transform().SetLocalPosition(lp);
    // The 400 wide panel has its left edge at -200 from its centre, so -120 is 80 to the right of
    // the anchor.
    EXPECT_FLOAT_EQ(card->anchoredPosition().x, 80.0f); // anchor point at the panel's left edge
    panel->sizeDelta = Vec2(600, 300);
    canvas->UpdateLayout();
    EXPECT_FLOAT_EQ(card->anchoredPosition().x, 80.0f);
    // At 600 wide the left edge is at -300, and -300 + 80 = -220: the anchored offset is what was
    // kept.
    EXPECT_FLOAT_EQ(card->transform().localPosition().x, -220.0f);
}

TEST_F(UiTest, ScreenPointToLocalPointThroughScaleAndRotation) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = Child(*canvas, "E", {100, 100}, {100, 0});
    rt->transform().SetLocalScale(Vec3(2, 2, 1));
    Vec2 local;
    // The element's centre is at screen (500, 300). The point is 20 pixels away on each axis,
    // which the scale of 2 halves to 10.
    ASSERT_TRUE(rt->ScreenPointToLocalPoint(Vec2(520, 320), local));
    EXPECT_NEAR(local.x, 10.0f, 1e-3f);
    EXPECT_NEAR(local.y, 10.0f, 1e-3f);
    // Scaled, the element covers x 400 to 600 and y 200 to 400, so 590 is inside and 610 is not.
    EXPECT_TRUE(rt->ContainsScreenPoint(Vec2(590, 390)));
    EXPECT_FALSE(rt->ContainsScreenPoint(Vec2(610, 300)));
    // A card turned edge-on (half way through a flip) cannot be hit.
    rt->transform().SetLocalEulerAngles(Vec3(0, 90, 0));
    // This is the element's own centre, so only the rotation can make it miss.
    EXPECT_FALSE(rt->ContainsScreenPoint(Vec2(500, 300)));
    // Collapsed to zero width (a cover scaled away) neither.
    rt->transform().SetLocalEulerAngles(Vec3(0, 0, 0));
    rt->transform().SetLocalScale(Vec3(0, 1, 1));
    EXPECT_FALSE(rt->ContainsScreenPoint(Vec2(500, 300)));
}

} // namespace
} // namespace qv::test
