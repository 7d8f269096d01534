/*
 * Checks the conventions of Transform and its rotation helpers: axis directions, Euler conversion,
 * parenting and look rotation. Vectors are compared axis by axis with a small tolerance, since
 * rotations leave rounding errors.
 */
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public test::EngineTest {};

TEST_F(TransformTest, AxesFollowALeftHandedYUpFrame) {
    Transform& t = scene().CreateObject("T")->transform();
    t.SetEulerAngles(Vec3(0, 90, 0));
    ExpectNear(t.forward(), Vec3(1, 0, 0));
    ExpectNear(t.right(), Vec3(0, 0, -1));
    ExpectNear(t.up(), Vec3(0, 1, 0));
    t.SetEulerAngles(Vec3(90, 0, 0));
    ExpectNear(t.forward(), Vec3(0, -1, 0));
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {{0, 0, 0}, {30, 45, 0}, {35.264f, 45, 0}, {10, 200, 30}, {0, 270, 0}};
    for (const Vec3& e : cases) {
        // Angles may come back different for the same rotation (270 and -90 degrees, say), so the
        // rotations are compared instead.
        const Vec3 back = QuatToEuler(EulerToQuat(e));
        const Quat a = EulerToQuat(e), b = EulerToQuat(back);
        EXPECT_LT(AngleBetween(a, b), 1e-2f) << ToString(e) << " -> " << ToString(back);
    }
}

TEST_F(TransformTest, ParentingKeepsOrDropsWorldPlacement) {
    Transform& p = scene().CreateObject("P")->transform();
    Transform& c = scene().CreateObject("C")->transform();
    p.SetPosition(Vec3(10, 0, 0));
    p.SetEulerAngles(Vec3(0, 90, 0));
    c.SetPosition(Vec3(10, 0, 1));
    // With P turned by 90 degrees its right axis is (0, 0, -1), so the world offset (0, 0, 1)
    // becomes -1 on local x.
    c.SetParent(&p, true);
    ExpectNear(c.position(), Vec3(10, 0, 1));
    ExpectNear(c.localPosition(), Vec3(-1, 0, 0));
    // Passing false keeps the local values: without a parent (-1, 0, 0) is the world position, and
    // under P again it gives (10, 0, 1).
    c.SetParent(nullptr, false);
    ExpectNear(c.position(), Vec3(-1, 0, 0));
    c.SetParent(&p, false);
    ExpectNear(c.position(), Vec3(10, 0, 1));
    p.SetPosition(Vec3(0, 5, 0));
    ExpectNear(c.position(), Vec3(0, 5, 1)); // world values are live
}

TEST_F(TransformTest, CannotParentUnderOwnDescendant) {
    Transform& a = scene().CreateObject("A")->transform();
    Transform& b = scene().CreateObject("B", &a)->transform();
    // Refused without an error; accepting it would close a loop of parents.
    a.SetParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
}

TEST_F(TransformTest, LookRotationPointsForward) {
    const Vec3 dir = glm::normalize(Vec3(1, -1, 1));
    const Quat q = LookRotation(dir);
    ExpectNear(q * Vec3(0, 0, 1), dir);
    // A direction alone leaves the roll open; this rules out an upside-down result.
    EXPECT_GT((q * Vec3(0, 1, 0)).y, 0.0f);
}

} // namespace
} // namespace qv
