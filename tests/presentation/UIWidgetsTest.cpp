#include "platform/ui/Image.h"
#include "platform/ui/UiFixture.h"
#include "presentation/UIFrameRenderer.h"
#include "presentation/UIGradient.h"
#include "presentation/UIGradientUtils.h"

#include <gtest/gtest.h>
#include <vector>

namespace qv {
namespace {

class UIWidgetsTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas_ = MakeCanvas();
    }
    Canvas* canvas_ = nullptr;
};

TEST_F(UIWidgetsTest, AFrameIsEightCornersInsetByThicknessOverRootTwo) {
    RectTransform* rt = Child(*canvas_, "Frame", {100, 50}, {0, 0}, Vec2(0.5f), Vec2(0.0f));
    auto* frame = rt->gameObject()->AddComponent<UIFrameRenderer>();
    frame->thickness = 10.0f;
    frame->color = Color(1.0f, 0.5f, 2.0f, 1.0f);
    VertexHelper vh;
    vh.AddVert(Vec3(7.0f), Color32{}); // whatever was there goes
    frame->OnPopulateMesh(vh);

    const float d = 7.0710678f;
    const std::vector<Vec2> corners = {{-50, -25},       {-50, 25},          {50, 25},
                                       {50, -25},        {-50 + d, -25 + d}, {-50 + d, 25 - d},
                                       {50 - d, 25 - d}, {50 - d, -25 + d}};
    ASSERT_EQ(vh.currentVertCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(vh.vertices()[i].position.x, corners[i].x, 1e-4f) << i;
        EXPECT_NEAR(vh.vertices()[i].position.y, corners[i].y, 1e-4f) << i;
        EXPECT_EQ(vh.vertices()[i].color, (Color32{255, 128, 255, 255})) << i;
    }
    EXPECT_EQ(vh.indices(), (std::vector<uint32_t>{0, 1, 5, 5, 4, 0, 1, 2, 6, 6, 5, 1,
                                                   2, 3, 7, 7, 6, 2, 3, 0, 4, 4, 7, 3}));

    // Thicker than half the element: the inner corners cross over, as authored.
    frame->thickness = 60.0f;
    frame->OnPopulateMesh(vh);
    EXPECT_GT(vh.vertices()[4].position.y, vh.vertices()[5].position.y);
}

// A white quad of 200 x 100 with a red end and a blue start, and points to read it at.
class GradientTest : public UIWidgetsTest {
protected:
    void SetUp() override {
        UIWidgetsTest::SetUp();
        RectTransform* rt = Child(*canvas_, "Quad", {200, 100});
        image_ = rt->gameObject()->AddComponent<Image>();
        gradient_ = rt->gameObject()->AddComponent<UIGradient>();
        gradient_->m_color1 = Color(1, 0, 0, 1);
        gradient_->m_color2 = Color(0, 0, 1, 1);
    }
    Color32 At(Vec2 p) {
        VertexHelper vh;
        vh.AddVert(Vec3(p, 0.0f), Color32{});
        gradient_->ModifyMesh(vh);
        return vh.vertices()[0].color;
    }
    Image* image_ = nullptr;
    UIGradient* gradient_ = nullptr;
};

TEST_F(GradientTest, TheGradientRunsAlongItsAngle) {
    const Color32 red{255, 0, 0, 255}, blue{0, 0, 255, 255}, mean{128, 0, 128, 255};
    struct Case {
        float angle;
        Vec2 point;
        Color32 colour;
    };
    const Case cases[] = {
        {0, {0, -50}, blue},                         // the bottom edge starts it
        {0, {0, 50}, red},                           // the top ends it
        {0, {0, 0}, mean},                           // the centre has the mean of both
        {0, {90, -50}, blue},                        // across, nothing changes
        {0, {0, 400}, red},                          // beyond the rectangle: the end colour
        {0, {0, -400}, blue}, {90, {-100, 0}, blue}, // left to right
        {90, {100, 0}, red},  {90, {0, 40}, mean},   {180, {0, -50}, red}, // turned round
    };
    for (const Case& c : cases) {
        gradient_->m_angle = c.angle;
        const Color32 got = At(c.point);
        EXPECT_NEAR(got.r, c.colour.r, 1) << c.angle << " at " << c.point.x << "," << c.point.y;
        EXPECT_NEAR(got.g, c.colour.g, 1);
        EXPECT_NEAR(got.b, c.colour.b, 1) << c.angle << " at " << c.point.x << "," << c.point.y;
        EXPECT_EQ(got.a, 255);
    }
}

TEST_F(GradientTest, TheMeshOfTheGraphicIsTintedAndADisabledGradientLeavesIt) {
    image_->color = Color(0.5f, 1.0f, 1.0f, 1.0f);
    const VertexHelper& mesh = image_->GetMesh(1.0f);
    ASSERT_EQ(mesh.currentVertCount(), 4);
    // Bottom-left, top-left, top-right, bottom-right.
    EXPECT_EQ(mesh.vertices()[0].color, (Color32{0, 0, 255, 255}));
    EXPECT_EQ(mesh.vertices()[1].color, (Color32{128, 0, 0, 255}));

    gradient_->SetEnabled(false);
    EXPECT_EQ(image_->GetMesh(1.0f).vertices()[1].color, (Color32{128, 255, 255, 255}));
}

TEST_F(GradientTest, OnAStretchedElementTheAngleCanBeTakenAsItLooks) {
    // 45 degrees on a 200 x 100 element: as it looks, the direction leans towards the long side.
    const Rect r{-100, -50, 200, 100};
    const Vec2 dir = UIGradientUtils::CompensateAspectRatio(r, Vec2(0.70710678f, 0.70710678f));
    EXPECT_NEAR(dir.x, 0.4472136f, 1e-5f);
    EXPECT_NEAR(dir.y, 0.8944272f, 1e-5f);
    EXPECT_EQ(UIGradientUtils::CompensateAspectRatio(r, Vec2(0.0f)), Vec2(0.0f));

    // The matrix's second row is 0.5 + s u + c v on the centred, unit-scaled position.
    const UIGradientUtils::Matrix2x3 m = UIGradientUtils::LocalPositionMatrix(r, dir);
    const Vec2 p(30, -20);
    const float u = (p.x - r.x) / r.width - 0.5f, v = (p.y - r.y) / r.height - 0.5f;
    EXPECT_NEAR((m * p).y, 0.5f + dir.y * u + dir.x * v, 1e-5f);

    gradient_->m_angle = 45.0f;
    gradient_->m_ignoreRatio = false;
    // The top-right corner ends the gradient either way; the corrected one reaches it sooner.
    EXPECT_EQ(At({100, 50}), (Color32{255, 0, 0, 255}));
    const Color32 corrected = At({100, 0});
    gradient_->m_ignoreRatio = true;
    const Color32 plain = At({100, 0});
    EXPECT_GT(corrected.r, plain.r);
}

} // namespace
} // namespace qv
