// The teleport's two effects on a level built from the shipped templates: the lift-off where
// the anchor is set, and the burst where the player comes out.
#include "abilities/AbilityFixture.h"
#include "presentation/FX_TeleSet.h"
#include "presentation/FX_TeleportExit.h"

namespace qv {
namespace {

class TeleportEffects : public test::AbilityTest {
protected:
    Transform* Figure() const { return player_->transform().Find("Figure"); }
};

// The figure lifts off when the anchor is set; a walk started at once ends on its tile and
// the player never leaves its walking height.
TEST_F(TeleportEffects, SettingTheAnchorLiftsOnlyTheFigureAndAWalkRightAfterIsNotDisturbed) {
    Load("Anchor");
    ASSERT_TRUE(Figure());
    const Vec3 rest = Figure()->localPosition();
    WalkTo({1, 0, 0});
    KeyDown(Key::W);
    ASSERT_TRUE(anchor_->isSet);
    ASSERT_TRUE(anchor_->activeEffect);
    auto* fx = anchor_->activeEffect->GetComponentInChildren<FX_TeleSet>();
    ASSERT_TRUE(fx) << "no lift-off effect on the anchor marker";
    Tap({4, 0, 0});
    float lift = 0.0f;
    for (int i = 0; i < 120; ++i) {
        Step();
        lift = std::max(lift, Figure()->localPosition().y - rest.y);
        ASSERT_NEAR(player_->transform().position().y, 1.0f, 1e-4f) << "frame " << i;
    }
    Settle();
    EXPECT_EQ(Cell(), (GridPos{4, 0, 0}));
    EXPECT_GT(lift, 0.15f) << "the figure never lifted";
    EXPECT_NEAR(glm::distance(Figure()->localPosition(), rest), 0.0f, 1e-4f);
    EXPECT_FALSE(log_.Contains("no figure to lift"));
}

TEST_F(TeleportEffects, ComingOutOfATeleportBurstsAndTheBurstRemovesItself) {
    Load("Anchor");
    WalkTo({1, 0, 0});
    Press(Key::W);
    WalkTo({4, 0, 0});
    KeyDown(Key::W);
    Settle();
    ASSERT_EQ(Cell(), (GridPos{1, 0, 0}));
    auto bursts = scene().FindObjectsOfType<FX_TeleportExit>();
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_NEAR(glm::distance(bursts[0]->transform().position(), player_->transform().position()),
                0.0f, 1e-3f);
    Handle<SceneObject> burst(bursts[0]->gameObject());
    Wait(2.0f);
    EXPECT_FALSE(burst);
}

} // namespace
} // namespace qv
