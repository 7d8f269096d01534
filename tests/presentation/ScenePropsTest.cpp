// The self-running props: floating, hovering and turning, rising and fading, facing the camera,
// scrolling textures.
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/Billboard.h"
#include "presentation/FloatingBit.h"
#include "presentation/OffsetScroll.h"
#include "presentation/RotateHover.h"
#include "presentation/ScanUp.h"
#include "presentation/SceneryFixture.h"

#include <cmath>

namespace qv {
namespace {

using test::Near;

// Each test sets its component's fields and start pose before SetActive(true), because the props
// take their home position and settings when they wake.
class ScenePropsTest : public test::SceneryTest {};

TEST_F(ScenePropsTest, AFloatingBitSwingsOutAndBackOneLegPerHalfCycle) {
    SceneObject* o = Make("Rock");
    o->transform().SetPosition(Vec3(1, 2, 3));
    auto* f = o->AddComponent<FloatingBit>();
    f->offset = Vec3(0, 1, 0);
    f->amplitude = 0.5f;
    // One leg lasts half of this, 1 s, and reaches offset * amplitude, so y runs from 2 to 2.5 and
    // passes 2.25 after half a second.
    f->cyclelength = 2.0f;
    o->SetActive(true);
    Step();
    EXPECT_TRUE(f->direction);
    Wait(0.5f);
    EXPECT_NEAR(o->transform().position().y, 2.25f, 0.02f); // halfway out, linearly
    Wait(0.5f);
    EXPECT_NEAR(o->transform().position().y, 2.5f, 0.02f);
    EXPECT_FALSE(f->direction); // the second leg began after 1 s
    Wait(1.0f);
    EXPECT_NEAR(o->transform().position().y, 2.0f, 0.02f);
    // Many rounds later it still swings between the same two places.
    Wait(20.0f);
    // Another 20 s is ten whole cycles, so the rock is home again. Legs that started from wherever
    // the last one ended would have added up their errors by now.
    EXPECT_NEAR(o->transform().position().y, 2.0f, 0.03f);
    EXPECT_NEAR(o->transform().position().x, 1.0f, 1e-4f);
}

TEST_F(ScenePropsTest, ReducedMotionHoldsAFloatingBitAtHomeAndLetsItGoOnAfterwards) {
    SceneObject* o = Make("Rock");
    auto* f = o->AddComponent<FloatingBit>();
    f->offset = Vec3(1, 0, 0);
    f->cyclelength = 2.0f;
    o->SetActive(true);
    // Stops in the middle of the outward leg, so the return home below is a visible jump and not a
    // leg that happened to end there.
    Wait(0.7f);
    SetReducedMotion(true);
    Step();
    EXPECT_TRUE(Near(o->transform().position(), Vec3(0)));
    Wait(3.0f);
    EXPECT_TRUE(Near(o->transform().position(), Vec3(0)));
    SetReducedMotion(false);
    Wait(1.0f);
    // A full second brings it to the far end, so a new outward leg began from home. Going on from
    // the interrupted 0.7 s would have put it at about 0.3.
    EXPECT_NEAR(o->transform().position().x, 1.0f, 0.03f);
}

TEST_F(ScenePropsTest, RotateHoverTurnsAndBobsFromItsStartPose) {
    SceneObject* o = Make("Lantern");
    o->transform().SetPosition(Vec3(0, 3, 0));
    o->transform().SetEulerAngles(Vec3(0, 30, 0));
    auto* r = o->AddComponent<RotateHover>();
    r->speed = 70.0f;
    r->amplitude = 0.2f;
    o->SetActive(true);
    Wait(1.0f);
    // The pose is a function of game time, not a sum of frame steps. At t = 1 the turn is 30 + 70
    // = 100 degrees and the height 3 + sin(10) * 0.2, about 2.89.
    const float t = Time::time();
    EXPECT_NEAR(o->transform().eulerAngles().y, std::fmod(30.0f + 70.0f * t, 360.0f), 0.01f);
    EXPECT_NEAR(o->transform().position().y, 3.0f + std::sin(t * 10.0f) * 0.2f, 1e-3f);
    SetReducedMotion(true);
    Step();
    // Reduced motion puts back the start pose; it does not freeze the prop where it was.
    EXPECT_NEAR(o->transform().eulerAngles().y, 30.0f, 0.01f);
    EXPECT_NEAR(o->transform().position().y, 3.0f, 1e-4f);
}

TEST_F(ScenePropsTest, ScanUpRisesOneUnitAlongItsParentsUpAndFadesOverItsLastFortyPercent) {
    SceneObject* parent = scene().CreateObject("Tilted");
    parent->transform().SetEulerAngles(Vec3(0, 0, 90)); // up is -x
    SceneObject* o = Make("Spark", &parent->transform());
    auto* sprite = o->AddComponent<SpriteRenderer>();
    // The alpha of 0.8 tells replacing from scaling: at 0.8 s the fade gives 1 - 0.2 / 0.4 = 0.5,
    // where scaling would give 0.4.
    sprite->color = Color(0.2f, 0.4f, 0.6f, 0.8f);
    auto* s = o->AddComponent<ScanUp>();
    s->duration = 1.0f;
    o->SetActive(true);
    Step();
    const float start = Time::time();
    struct Case {
        float at, alpha;
    };
    // Until 0.6 s the sprite keeps its own alpha; then 1 - progress.
    for (const Case& c :
         {Case{0.3f, 0.8f}, Case{0.59f, 0.8f}, Case{0.8f, 0.5f}, Case{0.95f, 0.125f}}) {
        // The half step of slack keeps rounding in the summed time from adding a frame. The cases
        // must be in rising order, as time only runs forward.
        while (Time::time() - start + 0.5f * kStep < c.at) {
            Step();
        }
        const float runtime = Time::time() - s->spawntime;
        const float expected =
            runtime > 0.6f ? 1.0f - (runtime - 0.6f) / 0.4f : c.alpha; // exact frame times
        EXPECT_NEAR(sprite->color.a, expected, 1e-4f) << c.at;
        // The table value is for the nominal time. A frame's difference moves the alpha by about
        // 0.0167 / 0.4 = 0.042, which the tolerance covers.
        EXPECT_NEAR(sprite->color.a, c.alpha, 0.05f) << c.at;
        EXPECT_FLOAT_EQ(sprite->color.r, 0.2f);
    }
    // Now past the duration. The last fading frame may fall just short of it, so the alpha is only
    // required to be small, not zero.
    Wait(0.2f);
    const float last = sprite->color.a;
    EXPECT_LT(last, 0.05f);
    EXPECT_TRUE(Near(o->transform().position(), Vec3(-1, 0, 0), 1e-3f));
    Wait(0.5f);
    EXPECT_FLOAT_EQ(sprite->color.a, last); // after the duration nothing changes it
}

TEST_F(ScenePropsTest, ABillboardFacesAlongTheLineFromTheCameraAfterEveryTurn) {
    SceneObject* pivot = scene().CreateObject("Pivot");
    SceneObject* cam = scene().CreateObject("Main Camera", &pivot->transform());
    cam->tag = "MainCamera";
    // The camera keeps no rotation of its own, so its forward axis does not point at the sign. A
    // billboard that copied that axis would fail; at yaw 0 the line runs along (12, -9, 10).
    cam->transform().SetLocalPosition(Vec3(-10, 10, -10));
    cam->AddComponent<Camera>();
    SceneObject* o = Make("Sign");
    o->transform().SetPosition(Vec3(2, 1, 0));
    o->AddComponent<billboard>();
    o->SetActive(true);
    for (const float yaw : {0.0f, 90.0f, 180.0f, 270.0f, 45.0f}) {
        pivot->transform().SetLocalEulerAngles(Vec3(0, yaw, 0));
        Step();
        const Vec3 along = glm::normalize(o->transform().position() - cam->transform().position());
        EXPECT_TRUE(Near(o->transform().forward(), along, 1e-4f)) << yaw;
        // Upright: its right axis stays level.
        EXPECT_NEAR(o->transform().right().y, 0.0f, 1e-4f) << yaw;
    }
}

TEST_F(ScenePropsTest, OffsetScrollMovesTheMainTextureWithGameTimeUnlessMotionIsReduced) {
    SceneObject* o = Make("Sea");
    auto* sprite = o->AddComponent<SpriteRenderer>();
    auto* scroll = o->AddComponent<OffsetScroll>();
    scroll->rend = sprite;
    scroll->speed = 0.25f;
    o->SetActive(true);
    Wait(1.0f);
    EXPECT_NEAR(sprite->material()->GetTextureOffset("_MainTex").x, Time::time() * 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(sprite->material()->GetTextureOffset("_MainTex").y, 0.0f);
    SetReducedMotion(true);
    // Read before the next step, so even the first frame with reduced motion must leave the offset
    // alone. Unlike the hovering prop, the texture stays where it was.
    const float held = sprite->material()->GetTextureOffset("_MainTex").x;
    Wait(1.0f);
    EXPECT_FLOAT_EQ(sprite->material()->GetTextureOffset("_MainTex").x, held);
}

} // namespace
} // namespace qv
