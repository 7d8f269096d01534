// The two effects of the teleport: the exit burst and the lift-off when the anchor is set.
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"
#include "player/WalkFixture.h"
#include "presentation/FX_TeleSet.h"
#include "presentation/FX_TeleportExit.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using test::HookTile;
using test::kFlatForward;
using test::Near;

// Plays the teleport's two effects in engine time and samples them between steps. The exit burst
// walks through a list of times, switches its particles from hanging to falling and destroys its
// own object at the end. The anchor effect runs a tween sequence that lifts and lowers the
// player's child called Figure while a shape swells and shrinks. That sequence moves the figure's
// local position and leaves the player's own alone, so a walk can run alongside it.
class TeleportEffectsTest : public test::WalkFixture {
protected:
    ParticleSystem* Particles(const std::string& name, Transform* parent = nullptr) {
        SceneObject* o = scene().CreateObject(name, parent);
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        return ps;
    }
};

TEST_F(TeleportEffectsTest, TheExitBurstHangsThenFallsAndRemovesItselfAfterTheLastStep) {
    SceneObject* o = scene().CreateObject("Exit");
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    // With this off, the particles seen playing below were started by the effect.
    ps->playOnAwake = false;
    auto* fx = o->AddComponent<FX_TeleportExit>();
    fx->ps = ps;
    // Both times count from the start of the burst, not from each other. The waits below reach
    // about 0.3 s (index 0), 0.6 s (index 1) and 1.1 s, past the last time.
    fx->timesteps = {0.5f, 1.0f};
    o->SetActive(true);
    Step();
    EXPECT_TRUE(fx->running);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FLOAT_EQ(ps->gravityModifier, 0.0f);
    EXPECT_FALSE(ps->colorBySpeed);
    Wait(0.3f);
    EXPECT_EQ(fx->i, 0);
    EXPECT_FLOAT_EQ(ps->gravityModifier, 0.0f);
    Wait(0.3f);
    EXPECT_EQ(fx->i, 1);
    // The fall is checked one frame after the index moves on.
    Step();
    EXPECT_FLOAT_EQ(ps->gravityModifier, 1.0f);
    EXPECT_TRUE(ps->colorBySpeed);
    // Once the burst removes itself, `o`, `ps` and `fx` dangle; only the handle may still be
    // asked.
    Handle<SceneObject> exit(o);
    Wait(0.5f);
    EXPECT_FALSE(exit) << "the effect is still there after its last time step";
}

TEST_F(TeleportEffectsTest, AnExitBurstWithoutTimeStepsEndsAtOnce) {
    SceneObject* o = scene().CreateObject("Exit");
    // With no particles and an empty list there is nothing to wait for, and the object must be
    // gone within two frames.
    o->AddComponent<FX_TeleportExit>();
    Handle<SceneObject> exit(o);
    Step(2);
    EXPECT_FALSE(exit);
}

TEST_F(TeleportEffectsTest, PlayStartsTheBurstAgainOnlyWhenItIsNotRunning) {
    SceneObject* o = scene().CreateObject("Exit");
    auto* fx = o->AddComponent<FX_TeleportExit>();
    // The object is already active, so the list has to be filled before the first step, or the
    // burst would end at once. Ten seconds keep it running through the whole test.
    fx->timesteps = {10.0f, 20.0f};
    Step();
    const float started = fx->starttime;
    Wait(0.5f);
    fx->play = true;
    Step();
    EXPECT_FALSE(fx->play);
    EXPECT_FLOAT_EQ(fx->starttime, started); // running: the request is dropped
    // Ended by hand, because a burst that runs out destroys its object and could not be played
    // again.
    fx->running = false;
    fx->play = true;
    Step();
    EXPECT_TRUE(fx->running);
    EXPECT_GT(fx->starttime, started);
}

class TeleSetTest : public TeleportEffectsTest {
protected:
    void SetUp() override {
        TeleportEffectsTest::SetUp();
        AddCamera(kFlatForward);
        a_ = Box({0, 0, 0}, "A");
        Box({1, 0, 0}, "B");
        c_ = Box({2, 0, 0}, "C");
        player_ = AddPlayer({0, 0, 0});
        // The effect finds its target by this name; a later test renames the object to make it go
        // missing.
        figure_ = scene().CreateObject("Figure", &player_->transform());
        // A resting place other than zero shows whether the figure returns to where it was or
        // merely to the origin.
        figure_->transform().SetLocalPosition(Vec3(0, -0.1f, 0));
        Register();
    }
    // The sequence takes 0.3 s up, 0.4 s down and 0.3 s of shrinking, 1.0 s in all. Linear easing
    // makes the heights in between easy to work out.
    FX_TeleSet* Effect() {
        SceneObject* o = scene().CreateObject("TeleSet");
        o->SetActive(false);
        shape_ = Particles("Shape", &o->transform());
        orbs_ = Particles("Orbs", &o->transform());
        // The orbs already play, so that the effect can be seen to stop them.
        orbs_->Play();
        auto* fx = o->AddComponent<FX_TeleSet>();
        fx->shapeEffect = shape_;
        fx->orbs = orbs_;
        fx->upEase = Ease::Linear;
        fx->downEase = Ease::Linear;
        fx->delay = 0.3f;
        fx->durIn = 0.4f;
        fx->durOut = 0.3f;
        fx->size = 2.0f;
        fx->liftoffHeight = 0.5f;
        o->SetActive(true);
        return fx;
    }
    Vec3 Lift() const { return figure_->transform().localPosition() - Vec3(0, -0.1f, 0); }

    HookTile* a_ = nullptr;
    HookTile* c_ = nullptr;
    SceneObject* figure_ = nullptr;
    ParticleSystem* shape_ = nullptr;
    ParticleSystem* orbs_ = nullptr;
};

TEST_F(TeleSetTest, TheFigureLiftsAndSinksWhileTheShapeSwellsAndShrinks) {
    Effect();
    Step();
    const float start = Time::time();
    float topLift = 0.0f, topLiftAt = 0.0f, topScale = 0.0f, topScaleAt = 0.0f;
    bool orbsStoppedAtTop = false;
    // Watching for 1.2 s covers the whole sequence of 1.0 s with some to spare.
    while (Time::time() - start < 1.2f) {
        Step();
        const float t = Time::time() - start;
        if (Lift().y > topLift) {
            topLift = Lift().y;
            topLiftAt = t;
        }
        if (shape_->transform().localScale().x > topScale) {
            topScale = shape_->transform().localScale().x;
            topScaleAt = t;
        }
        // While the figure rises, `topLiftAt` keeps up with `t` and this is false. It holds from
        // about 0.35 s to 0.5 s, and the last frame in that window decides the result.
        if (t > topLiftAt + 0.05f && t < 0.5f) {
            orbsStoppedAtTop = !orbs_->isPlaying() && shape_->isPlaying();
        }
        ASSERT_TRUE(Near(At(), Above(a_))) << "the player itself moved at " << t;
    }
    // Up over `delay`, then down over `durIn` while the shape grows to `size`, then it shrinks.
    EXPECT_NEAR(topLift, 0.5f, 0.02f);
    EXPECT_NEAR(topLiftAt, 0.3f, 0.05f);
    EXPECT_TRUE(orbsStoppedAtTop);
    EXPECT_NEAR(topScale, 2.0f, 0.03f);
    // The shape peaks when the figure lands: 0.3 s up plus 0.4 s down.
    EXPECT_NEAR(topScaleAt, 0.7f, 0.05f);
    EXPECT_TRUE(Near(shape_->transform().localScale(), Vec3(1.0f)));
    EXPECT_TRUE(Near(Lift(), Vec3(0.0f)));
}

// Setting the anchor and walking off at once: the walk must end on its tile, not be pulled back
// by the effect.
TEST_F(TeleSetTest, AWalkStartedRightAfterTheEffectEndsOnItsTile) {
    Effect();
    Step();
    player_->MoveTo(c_, nullptr);
    std::vector<float> heights;
    // Heights are gathered on each frame, because a pull by the effect might show only in mid-walk
    // and be gone by the end.
    for (int i = 0; i < 90; ++i) {
        Step();
        heights.push_back(At().y);
    }
    Settle();
    EXPECT_TRUE(Near(At(), Above(c_)));
    for (const float h : heights) {
        ASSERT_NEAR(h, 1.0f, 1e-4f) << "the player left its walking height";
    }
    EXPECT_TRUE(Near(Lift(), Vec3(0.0f)));
}

TEST_F(TeleSetTest, WithoutAFigureTheShapePlaysAloneAndThePlayerStaysPut) {
    figure_->SetName("Body");
    FX_TeleSet* fx = Effect();
    Step();
    EXPECT_TRUE(
        log_.Contains("FX_TeleSet on TeleSet: no figure to lift; the shape effect plays alone"));
    Wait(1.2f);
    // The sequence has to finish even with no figure, not stay alive waiting for one.
    EXPECT_FALSE(fx->sequence().IsActive());
    EXPECT_TRUE(shape_->isPlaying());
    EXPECT_TRUE(Near(At(), Above(a_)));
}

TEST_F(TeleSetTest, WithoutAShapeTheFigureStillLiftsAndSinksOnTime) {
    FX_TeleSet* fx = Effect();
    // Cleared before the first step, so the effect starts without a shape.
    fx->shapeEffect = nullptr;
    Step();
    Wait(0.3f);
    EXPECT_NEAR(Lift().y, 0.5f, 0.05f);
    Wait(0.15f);
    // At 0.45 s the fall is 0.15 / 0.4 done, which leaves a lift of 0.5 x 0.625, about 0.31.
    EXPECT_GT(Lift().y, 0.1f); // on its way down over `durIn`, not dropped at once
    EXPECT_LT(Lift().y, 0.45f);
    Wait(0.3f);
    EXPECT_TRUE(Near(Lift(), Vec3(0.0f)));
    // At about 0.75 s the sequence is already over: without a shape it ends with the fall at 0.7
    // s.
    EXPECT_FALSE(fx->sequence().IsActive());
}

TEST_F(TeleSetTest, AnEffectCutShortPutsTheFigureBack) {
    FX_TeleSet* fx = Effect();
    Step();
    Wait(0.2f);
    EXPECT_GT(Lift().y, 0.1f);
    // Destroyed during the rise, with the lift near 0.33. Unless the effect undoes its own offset
    // on the way out, the figure would stay hovering.
    Destroy(fx->gameObject());
    Step();
    EXPECT_TRUE(Near(Lift(), Vec3(0.0f)));
}

} // namespace
} // namespace qv
