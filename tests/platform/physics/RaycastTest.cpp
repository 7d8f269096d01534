/*
 * Casts rays through Physics::Raycast at a fixed set of boxes and checks which object is hit, how
 * far away and with what normal. The fixture builds the same scene for every test, and a table of
 * rays runs over it unchanged. The later tests first change a transform, an active state, a layer
 * or the enabling order, then cast again to see the answer follow. Several rely on A and B
 * standing in one line along z, so that B is found once A drops out.
 */
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace qv {
namespace {

// A row of boxes, each case of placement far enough from the others along x that a ray along z
// meets only its own boxes.
class RaycastTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Box("A", {0, 0, 0});
        Box("B", {0, 0, 5});
        Box("Rotated", {10, 0, 0})->transform().SetEulerAngles({0, 45, 0});
        Box("Scaled", {20, 0, 0})->transform().SetLocalScale({3, 1, 1});
        auto* offset = Box("Offset", {30, 0, 0})->GetComponent<BoxCollider>();
        // The collider now spans y from 0 to 2. A ray at y = 1.8 hits it and one at -0.2 misses,
        // the reverse of what a default box here would give.
        offset->center = {0, 1, 0};
        offset->size = {1, 2, 1};
        SceneObject* parent = scene().CreateObject("Parent");
        parent->transform().SetPosition({40, 0, 0});
        parent->transform().SetEulerAngles({0, 90, 0});
        parent->transform().SetLocalScale(Vec3(2.0f));
        // The local position replaces the world one Box() has just set. The parent's scale of 2
        // puts the child 2 units from the parent and makes its box 2 units wide.
        Box("Child", {0, 0, 0}, parent)->transform().SetLocalPosition({1, 0, 0});
        Box("Disabled", {50, 0, 0})->GetComponent<BoxCollider>()->SetEnabled(false);
        Box("Inactive", {60, 0, 0})->SetActive(false);
        SceneObject* hidden = scene().CreateObject("HiddenParent");
        Box("UnderInactive", {70, 0, 0}, hidden);
        hidden->SetActive(false);
        Box("Ignored", {80, 0, 0})->layer = Physics::kIgnoreRaycastLayer;
    }

    // The position is set in world space, after parenting. The collider is enabled in call order,
    // which decides exact ties, so reordering calls for overlapping boxes changes results.
    SceneObject* Box(const std::string& name, Vec3 pos, SceneObject* parent = nullptr) {
        SceneObject* o = scene().CreateObject(name, parent ? &parent->transform() : nullptr);
        o->transform().SetPosition(pos);
        o->AddComponent<BoxCollider>();
        return o;
    }
};

// When expected is null, distance and normal are not looked at.
struct RayCase {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    const char* expected; // null: no hit
    float distance;
    Vec3 normal;
};

TEST_F(RaycastTest, RaysAgainstBoxes) {
    const float inf = Physics::kInfinity;
    const Vec3 fwd(0, 0, 1);
    const Vec3 back(0, 0, -1);
    // Where the rotated box's slanted face crosses x = 10.6.
    const float slanted = 5.0f - (0.70710678f - 0.6f);
    const Vec3 childPos = scene().Find("Parent/Child")->transform().position();
    // A unit box at z = 0 has its front face at -0.5, so a ray from z = -5 travels 4.5. The limit
    // is inclusive: 4.5 hits and 4.4 does not. The box turned by 45 degrees reaches 0.7071 to each
    // side, so at x = 10.6 its face lies at z = -0.1071, giving 4.8929, while x = 10.72 passes its
    // corner. The scaled box ends at x = 21.5, which is 3.5 from 25.
    const RayCase cases[] = {
        {"front face", {0, 0, -5}, fwd, inf, "A", 4.5f, back},
        {"nearest of two in a line", {0, 0.4f, -5}, fwd, inf, "A", 4.5f, back},
        {"from between, the far one", {0, 0, 2}, fwd, inf, "B", 2.5f, back},
        {"backwards", {0, 0, 2}, back, inf, "A", 1.5f, fwd},
        {"unnormalised direction", {0, 0, -5}, {0, 0, 7}, inf, "A", 4.5f, back},
        {"beside the boxes", {0.6f, 0, -5}, fwd, inf, nullptr, 0, {}},
        {"from inside sees past", {0, 0, 0}, fwd, inf, "B", 4.5f, back},
        {"from inside, nothing beyond", {0, 0, 5}, fwd, inf, nullptr, 0, {}},
        {"on the top face going in", {0, 0.5f, 0}, {0, -1, 0}, inf, "A", 0.0f, {0, 1, 0}},
        {"just under the top face going in",
         {0, 0.49995f, 0},
         {0, -1, 0},
         inf,
         "A",
         0.0f,
         {0, 1, 0}},
        {"on the top face going out", {0, 0.5f, 0}, {0, 1, 0}, inf, nullptr, 0, {}},
        {"too short", {0, 0, -5}, fwd, 4.4f, nullptr, 0, {}},
        {"just long enough", {0, 0, -5}, fwd, 4.5f, "A", 4.5f, back},
        {"diagonal onto an edge region",
         {-2, 2.5f, 0},
         {1, -1, 0},
         inf,
         "A",
         2.0f * 1.41421356f,
         {0, 1, 0}},
        {"rotated box", {10.6f, 0, -5}, fwd, inf, "Rotated", slanted, {0.7071068f, 0, -0.7071068f}},
        {"rotated box beyond its corner", {10.72f, 0, -5}, fwd, inf, nullptr, 0, {}},
        {"scaled box", {21.2f, 0, -5}, fwd, inf, "Scaled", 4.5f, back},
        {"scaled box from the side", {25, 0, 0}, {-1, 0, 0}, inf, "Scaled", 3.5f, {1, 0, 0}},
        {"collider centre and size", {30, 1.8f, -5}, fwd, inf, "Offset", 4.5f, back},
        {"below an offset collider", {30, -0.2f, -5}, fwd, inf, nullptr, 0, {}},
        {"parented, rotated and scaled",
         {childPos.x + 0.9f, 0, -5},
         fwd,
         inf,
         "Child",
         childPos.z - 1.0f + 5.0f,
         back},
        {"parent scale doubles the box", {childPos.x + 1.1f, 0, -5}, fwd, inf, nullptr, 0, {}},
        {"disabled collider", {50, 0, -5}, fwd, inf, nullptr, 0, {}},
        {"inactive object", {60, 0, -5}, fwd, inf, nullptr, 0, {}},
        {"inactive parent", {70, 0, -5}, fwd, inf, nullptr, 0, {}},
        {"ignore-raycast layer", {80, 0, -5}, fwd, inf, nullptr, 0, {}},
        {"zero direction", {0, 0, -5}, {0, 0, 0}, inf, nullptr, 0, {}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance);
        if (!c.expected) {
            EXPECT_FALSE(found) << "hit " << (found ? hit.gameObject()->name() : "");
            continue;
        }
        // An assertion, because the lines below read the hit object; a failure here ends the test
        // and skips the remaining cases.
        ASSERT_TRUE(found);
        EXPECT_EQ(hit.gameObject()->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        // The expected point is worked out from the unit direction, as distances are in world
        // units even for a direction of length 7. The zero direction expects no hit and so never
        // reaches this normalize, which would give NaN.
        EXPECT_LT(glm::distance(hit.point, c.origin + glm::normalize(c.direction) * c.distance),
                  1e-4f);
        EXPECT_LT(glm::distance(hit.normal, c.normal), 1e-4f)
            << hit.normal.x << " " << hit.normal.y << " " << hit.normal.z;
    }
}

TEST_F(RaycastTest, TransformsAreReadLive) {
    RaycastHit hit;
    SceneObject* a = scene().Find("A");
    a->transform().SetPosition({0, 0, -2});
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject(), a);
    // A's front face is now at z = -2.5, which is 2.5 from the origin at -5.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);

    // Moved aside, the box behind it is seen with no synchronisation step.
    a->transform().SetPosition({3, 0, 0});
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject()->name(), "B");

    // Moving the parent moves the child's box.
    scene().Find("Parent")->transform().SetPosition({0, 0, -20});
    // The child's position is read back rather than written out, so the ray follows wherever the
    // parent's rotation and scale put it.
    const Vec3 child = scene().Find("Parent/Child")->transform().position();
    ASSERT_TRUE(Physics::Raycast(Vec3(child.x, 0, -30), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject()->name(), "Child");
}

TEST_F(RaycastTest, EnablingAndDestroyingChangeWhatIsHit) {
    RaycastHit hit;
    scene().Find("Inactive")->SetActive(true);
    ASSERT_TRUE(Physics::Raycast(Vec3(60, 0, -5), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject()->name(), "Inactive");

    Destroy(scene().Find("A"));
    // The cast waits for a step, so the test asks only that a destroyed box is gone once a step
    // has run.
    Step();
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject()->name(), "B");
}

TEST_F(RaycastTest, LayerMaskSelectsLayers) {
    RaycastHit hit;
    // A mask of ~0 has every layer bit set, so even the ignore-raycast layer is hit, which the
    // default mask leaves out.
    EXPECT_TRUE(Physics::Raycast(Vec3(80, 0, -5), Vec3(0, 0, 1), hit, Physics::kInfinity, ~0));
    SceneObject* a = scene().Find("A");
    a->layer = 5;
    EXPECT_TRUE(Physics::Raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), hit, Physics::kInfinity, 1 << 5));
    EXPECT_EQ(hit.gameObject(), a);
    // Mask 1 selects layer 0 alone. A is on layer 5 and is passed over, so the ray goes on to B.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), hit, Physics::kInfinity, 1));
    EXPECT_EQ(hit.gameObject()->name(), "B");
}

TEST_F(RaycastTest, ExactTiesGoToTheColliderEnabledFirst) {
    // Twin fills the same space as A, so both are hit at 4.5 and only the enabling order can
    // separate them.
    SceneObject* twin = Box("Twin", {0, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject()->name(), "A");
    // Switching A off and on again moves it behind Twin in that order, so the same ray now reports
    // Twin.
    scene().Find("A")->GetComponent<BoxCollider>()->SetEnabled(false);
    scene().Find("A")->GetComponent<BoxCollider>()->SetEnabled(true);
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject(), twin);
}

TEST_F(RaycastTest, ObjectScaledToNothingIsNeverHit) {
    // A zero scale has no inverse, so a ray cannot be carried into the box's local space; the cast
    // must pass over A and still find B.
    scene().Find("A")->transform().SetLocalScale(Vec3(0.0f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject()->name(), "B");
}

} // namespace
} // namespace qv
