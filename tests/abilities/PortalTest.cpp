// The portal marker's look: it grows out of nothing and shrinks away, its marker goes once the
// opening sound has rung out, and on a stair it lies on the slope.
#include "abilities/Portal.h"
#include "abilities/AbilityFixture.h"
#include "world/Stairs.h"

namespace qv::test {
namespace {

class PortalTest : public AbilityTest {
protected:
    // A marker from the shipped template under `parent`, and its portal.
    Portal* Marker(Transform* parent = nullptr) {
        marker_ = SceneLoader::Instantiate(scene(), "PortalMarker", parent);
        EXPECT_TRUE(marker_);
        return marker_ ? marker_->GetComponentInChildren<Portal>(true) : nullptr;
    }
    Handle<SceneObject> marker_;
};

TEST_F(PortalTest, OpensFromNothingAndClosesAwayTakingItsMarker) {
    Portal* p = Marker();
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->portalSFX);
    p->OpenPortal();
    EXPECT_NEAR(p->transform().localScale().x, 0.001f, 1e-6f);
    Wait(p->duration + 0.05f);
    EXPECT_NEAR(p->transform().localScale().x, 1.0f, 1e-4f);
    p->doClose = true;
    Step();
    EXPECT_FALSE(p->doClose);
    Wait(p->duration + 0.05f);
    EXPECT_NEAR(p->transform().localScale().x, 0.0f, 1e-4f);
    ASSERT_TRUE(marker_); // still there while the opening sound rings
    Wait(p->portalSFX->length());
    EXPECT_FALSE(marker_);
}

TEST_F(PortalTest, OnAStairItLiesOnTheSlope) {
    SceneObject* o = scene().CreateObject("Stairs");
    o->transform().SetPosition(Vec3(2, 0, 0));
    o->transform().SetEulerAngles(Vec3(0, 90, 0));
    Stairs* stairs = o->AddComponent<Stairs>();
    Portal* p = Marker(&o->transform());
    ASSERT_TRUE(p);
    p->Setup();
    const Transform& s = stairs->transform();
    EXPECT_NEAR(glm::distance(p->transform().position(), s.position() + s.up() * 0.2f), 0.0f,
                1e-4f);
    EXPECT_NEAR(glm::distance(p->transform().up(), glm::normalize(s.up() - s.forward())), 0.0f,
                1e-4f);
    EXPECT_NEAR(glm::distance(p->transform().forward(), glm::normalize(s.up() + s.forward())), 0.0f,
                1e-4f);
}

} // namespace
} // namespace qv::test
