// Connection lines: one quad from outline to outline, circles and diamonds at the ends.
#include "progression/UILineRenderer.h"
#include "platform/core/Scene.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace qv {
namespace {

class LineTest : public test::EngineTest {
protected:
    // Each call adds its own pair of nodes and a line, then calls DrawLine directly, so the
    // geometry can be checked without rendering a frame.
    VertexHelper Draw(Vec3 a, Vec3 b, float rad, bool round1, bool round2) {
        SceneObject* n1 = scene().CreateObject("N1");
        SceneObject* n2 = scene().CreateObject("N2");
        n1->transform().SetPosition(a);
        n2->transform().SetPosition(b);
        auto* line = scene().CreateObject("Line")->AddComponent<UILineRenderer>();
        line->thickness = 4;
        line->rad1 = line->rad2 = rad;
        line->round1 = round1;
        line->round2 = round2;
        line->t1 = n1;
        line->t2 = n2;
        VertexHelper vh;
        line->DrawLine(vh);
        return vh;
    }
    // The checked at() throws on a missing vertex, so a short quad fails the test instead of
    // reading past the end.
    static Vec3 At(const VertexHelper& vh, int i) {
        return vh.vertices().at(static_cast<size_t>(i)).position;
    }
};

TEST_F(LineTest, AHorizontalLineBetweenCirclesRunsFromOutlineToOutline) {
    const VertexHelper vh = Draw({0, 0, 0}, {100, 0, 0}, 10, true, true);
    ASSERT_EQ(vh.currentVertCount(), 4);
    // Vertices 0 and 1 sit at the start, 2 and 3 at the end; the two triangles share the diagonal
    // from 0 to 3.
    EXPECT_EQ(vh.indices(), (std::vector<uint32_t>{0, 1, 3, 3, 2, 0}));
    // The ends are pulled in by the radius, 0 + 10 and 100 - 10, and the sides lie half the
    // thickness of 4 off the axis.
    EXPECT_FLOAT_EQ(At(vh, 0).x, 10);
    EXPECT_FLOAT_EQ(At(vh, 1).x, 10);
    EXPECT_FLOAT_EQ(At(vh, 2).x, 90);
    EXPECT_FLOAT_EQ(At(vh, 0).y, 2);
    EXPECT_FLOAT_EQ(At(vh, 1).y, -2);
}

TEST_F(LineTest, ADiagonalLineTouchesTheDiamondsEdge) {
    const VertexHelper vh = Draw({0, 0, 0}, {100, 100, 0}, 10, false, true);
    // Averaging the two start corners cancels the thickness and leaves the point on the centre
    // line.
    const Vec3 start = (At(vh, 0) + At(vh, 1)) * 0.5f;
    // At 45 degrees the diamond's edge is at (5, 5), about 7.07 from the centre, where a circle
    // would give 10.
    EXPECT_NEAR(glm::length(start), 10.0f / std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(std::fabs(start.x) + std::fabs(start.y), 10.0f, 1e-4f) << "on |x| + |y| = rad";
}

// Coinciding nodes give a zero-length direction, which cannot be normalised; all four vertices
// must land on the node itself.
TEST_F(LineTest, TwoNodesInOnePlaceCollapseTheLineWithoutNaN) {
    for (const bool round : {true, false}) {
        const VertexHelper vh = Draw({5, 5, 0}, {5, 5, 0}, 10, round, round);
        ASSERT_EQ(vh.currentVertCount(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(std::isnan(At(vh, i).x) || std::isnan(At(vh, i).y)) << round;
            EXPECT_FLOAT_EQ(At(vh, i).x, 5.0f);
            EXPECT_FLOAT_EQ(At(vh, i).y, 5.0f);
        }
    }
}

TEST_F(LineTest, ALineWithoutBothEndsDrawsNothing) {
    auto* line = scene().CreateObject("Line")->AddComponent<UILineRenderer>();
    VertexHelper vh;
    line->DrawLine(vh);
    EXPECT_EQ(vh.currentVertCount(), 0);
}

} // namespace
} // namespace qv
