/*
 * Feeds touches, wheel turns and keys to a camera rig and checks the view size, the pan and the
 * input block that result. A frame rolls the input over, injects events and steps the engine, so a
 * gesture is built over several frames. A zoom changes the camera's size and local position
 * together, holds for a second after the input ends and then glides back to the full view, unless
 * a resize or a new pinch cuts in. The screen, the input block and the OnZoom list are shared
 * statics, so SetUp puts them into a known state.
 */
#include "camera/CameraResizer.h"
#include "input/InputManager.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"
#include "support/EngineFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace qv {
namespace {

class CameraResizerTest : public test::EngineTest {
protected:
    static constexpr float kTarget = 6.0f;
    // Offset() measures the pan from here, so the camera must be created at exactly this local
    // position.
    const Vec3 kRest{-10.0f, 14.14f, -10.0f};

    void SetUp() override {
        EngineTest::SetUp();
        TweenManager::Install(engine());
        Device::SetScreen(1920, 1080, 96.0f);
        // The block is static, so one left by an earlier test must not swallow this test's input.
        InputManager::BlockAllFor(-1.0f);
        scene().CreateObject("InputManager")->AddComponent<InputManager>();
        CameraResizer::OnZoom.clear();

        // The level's rig: a pivot, the isometric camera below it, the effect camera below that.
        SceneObject* pivot = scene().CreateObject("CameraPivot");
        // The turned pivot makes local and world axes differ, so a pan worked out in one and
        // applied in the other would show.
        pivot->transform().SetLocalEulerAngles(Vec3(0, 90, 0));
        SceneObject* camObj = scene().CreateObject("Main Camera", &pivot->transform());
        // Inactive while it is put together, so that the resizer first runs with the size, the
        // position and the effect camera already in place.
        camObj->SetActive(false);
        camObj->tag = "MainCamera";
        camObj->transform().SetLocalEulerAngles(Vec3(35.26439f, 45.0f, 0));
        camObj->transform().SetLocalPosition(kRest);
        cam_ = camObj->AddComponent<Camera>();
        cam_->orthographicSize = kTarget;
        SceneObject* fx = scene().CreateObject("Effect Camera", &camObj->transform());
        effect_ = fx->AddComponent<Camera>();
        // Differs from the main camera's size, so that a match later proves the resizer set it.
        effect_->orthographicSize = 2.0f;
        resizer_ = camObj->AddComponent<CameraResizer>();
        camObj->SetActive(true);
        Step();
    }
    void TearDown() override {
        CameraResizer::OnZoom.clear();
        EngineTest::TearDown();
    }

    // The input rolls over before the injection, so that the step sees the injected events as
    // belonging to this frame.
    void Frame(const std::function<void()>& inject = {}) {
        Input::BeginFrame();
        if (inject) {
            inject();
        }
        Step();
    }
    // Waits as the game's loop does, with the input rolling over every frame.
    void Wait(float seconds) {
        // A part frame rounds up to a whole one, while 0.999 instead of 1 keeps an exact multiple
        // from gaining a frame.
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.999f); ++i) {
            Frame();
        }
    }
    // Two fingers down at a and b, then moved to a2 and b2 in one frame.
    void Pinch(Vec2 a, Vec2 b, Vec2 a2, Vec2 b2) {
        // Touching and moving need separate frames: the first sets the distance and centre that
        // the second is compared with.
        Frame([&] {
            Input::InjectTouch(0, TouchPhase::Began, a);
            Input::InjectTouch(1, TouchPhase::Began, b);
        });
        Frame([&] {
            Input::InjectTouch(0, TouchPhase::Moved, a2);
            Input::InjectTouch(1, TouchPhase::Moved, b2);
        });
    }
    void Lift() {
        // The fingers end where they are, so that lifting adds no last movement to the pinch.
        Frame([] {
            Input::InjectTouch(0, TouchPhase::Ended, Input::GetTouch(0).position);
            Input::InjectTouch(1, TouchPhase::Ended, Input::GetTouch(1).position);
        });
    }
    float Size() const { return cam_->orthographicSize; }
    Vec3 Offset() const { return resizer_->transform().localPosition() - kRest; }

    Camera* cam_ = nullptr;
    Camera* effect_ = nullptr;
    CameraResizer* resizer_ = nullptr;
};

TEST_F(CameraResizerTest, TheFullViewShowsTheSameAcrossTheSmallerSide) {
    struct Case {
        int w, h;
        float size;
    };
    // The size is half the visible height. On 1080x1920 it grows to 10.667, so that half the width
    // stays 10.667 * 1080 / 1920 = 6, the same as half the height on a wide screen.
    const Case cases[] = {
        {1920, 1080, 6.0f},               // wide
        {1080, 1920, 6.0f * 1920 / 1080}, // tall: about 10.667
        {800, 800, 6.0f},                 // square
        {2560, 1080, 6.0f},               // ultrawide
        {720, 1280, 6.0f * 1280 / 720},
    };
    for (const Case& c : cases) {
        Device::SetScreen(c.w, c.h, 96.0f);
        EXPECT_FLOAT_EQ(resizer_->DesiredOrthoSize(), c.size) << c.w << "x" << c.h;
        Step();
        EXPECT_FLOAT_EQ(Size(), c.size) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(effect_->orthographicSize, c.size) << "the effect camera follows";
    }
}

TEST_F(CameraResizerTest, APinchScalesByTheFingersDistanceWithinItsClamps) {
    struct Case {
        const char* what;
        float from, to; // finger distance before and after
        float size;
    };
    // The size is the old one times from / to, kept between 1 and the full view: 6 * 200 / 400 =
    // 3, 6 * 100 / 1000 = 0.6 becomes 1, and 6 * 400 / 200 = 12 becomes 6. Fingers that meet give
    // no finite ratio and must still end at the full view.
    const Case cases[] = {
        {"spread to twice the distance", 200, 400, 3.0f},
        {"spread far beyond", 100, 1000, 1.0f},
        {"pinched in beyond the full view", 400, 200, kTarget},
        {"fingers that meet", 200, 0, kTarget},
    };
    for (const Case& c : cases) {
        const Vec2 centre(960, 540);
        Pinch(centre - Vec2(c.from / 2, 0), centre + Vec2(c.from / 2, 0),
              centre - Vec2(c.to / 2, 0), centre + Vec2(c.to / 2, 0));
        EXPECT_FLOAT_EQ(Size(), c.size) << c.what;
        EXPECT_FLOAT_EQ(effect_->orthographicSize, c.size) << c.what;
        EXPECT_FALSE(std::isnan(Offset().x)) << c.what;
        // The flag is set even where the clamp leaves the size at the full view.
        EXPECT_TRUE(resizer_->zoomed) << c.what;
        Lift();
        // Outlasts the one-second hold and the one-second glide, so the next case starts from the
        // full view again.
        Wait(2.5f);
        EXPECT_FLOAT_EQ(Size(), kTarget) << c.what;
    }
}

TEST_F(CameraResizerTest, ThePointUnderTheFingersStaysUnderThem) {
    // Off centre and moving, on a camera turned against its pivot.
    const Vec2 a(300, 200), b(700, 500), a2(250, 260), b2(1000, 600);
    const Vec2 before = (a + b) * 0.5f, after = (a2 + b2) * 0.5f;
    Frame([&] {
        Input::InjectTouch(0, TouchPhase::Began, a);
        Input::InjectTouch(1, TouchPhase::Began, b);
    });
    // Taken before the fingers move, since the move changes the camera. The depth of 10 is
    // arbitrary: in an orthographic view it does not affect where a point appears on screen.
    const Vec3 world = cam_->ScreenToWorldPoint(Vec3(before, 10.0f));
    Frame([&] {
        Input::InjectTouch(0, TouchPhase::Moved, a2);
        Input::InjectTouch(1, TouchPhase::Moved, b2);
    });
    // The fingers go from 500 to about 823 pixels apart, so the size becomes about 3.64, clear of
    // both clamps.
    ASSERT_LT(Size(), kTarget);
    const Vec3 seen = cam_->WorldToScreenPoint(world);
    EXPECT_NEAR(seen.x, after.x, 0.05f);
    EXPECT_NEAR(seen.y, after.y, 0.05f);
}

TEST_F(CameraResizerTest, TheViewStaysASecondThenGlidesBackOverASecond) {
    // The distance doubles from 320 to 640 and the centre moves from (960, 540) to (1020, 500), so
    // both size and position have something to return from.
    Pinch({800, 540}, {1120, 540}, {700, 500}, {1340, 500});
    const float zoomedSize = Size();
    ASSERT_FLOAT_EQ(zoomedSize, 3.0f);
    ASSERT_NE(Offset(), Vec3(0.0f));
    Lift();
    Wait(0.9f);
    EXPECT_FLOAT_EQ(Size(), zoomedSize);
    // Now 1.5 s after the lift, in the middle of the glide; the next wait, to 2.1 s, passes its
    // end.
    Wait(0.6f);
    EXPECT_GT(Size(), zoomedSize);
    EXPECT_LT(Size(), kTarget);
    Wait(0.6f);
    EXPECT_FLOAT_EQ(Size(), kTarget);
    EXPECT_FLOAT_EQ(effect_->orthographicSize, kTarget);
    EXPECT_NEAR(glm::length(Offset()), 0.0f, 1e-4f);
    EXPECT_FALSE(resizer_->zoomed);
}

TEST_F(CameraResizerTest, ANewPinchDuringTheGlideContinuesFromWhereTheViewIs) {
    Pinch({800, 540}, {1120, 540}, {800, 540}, {1440, 540}); // 320 -> 640: size 3
    Lift();
    Wait(1.5f); // halfway back
    Frame([&] {
        Input::InjectTouch(0, TouchPhase::Began, {800, 540});
        Input::InjectTouch(1, TouchPhase::Began, {1000, 540});
    });
    const float mid = Size();
    ASSERT_GT(mid, 3.0f);
    ASSERT_LT(mid, kTarget);
    Frame([&] { Input::InjectTouch(1, TouchPhase::Moved, {1100, 540}); }); // 200 -> 300
    // From the size of that frame, which the glide moved once more before the pinch ended it.
    const float pinched = Size();
    EXPECT_NEAR(pinched, mid * 200.0f / 300.0f, 0.05f);
    // Longer than the one-second hold, so a return that ignored the resting fingers would show as
    // a changed size.
    Wait(1.5f); // fingers still down: no return
    EXPECT_FLOAT_EQ(Size(), pinched);
}

TEST_F(CameraResizerTest, AResizeSnapsTheSizeAndOnlyAGlideCutShortPutsTheCameraBack) {
    // While the fingers are down the pan stays under them; the size snaps to the full view.
    Pinch({800, 540}, {1120, 540}, {700, 500}, {1340, 500});
    const Vec3 panned = Offset();
    Device::SetScreen(1080, 1920, 96.0f);
    Frame([] {}); // the fingers rest
    EXPECT_FLOAT_EQ(Size(), kTarget * 1920 / 1080);
    EXPECT_EQ(Offset(), panned);

    // During the glide back, a change of the height alone ends it with the camera at rest.
    Lift();
    Wait(1.5f);
    ASSERT_TRUE(resizer_->zoom.IsActive());
    // The width stays 1080, so the new full view is 6 * 1700 / 1080, about 9.44. The glide was
    // heading for the old size and has to end.
    Device::SetScreen(1080, 1700, 96.0f);
    Step();
    EXPECT_FALSE(resizer_->zoom.IsActive());
    EXPECT_FLOAT_EQ(Size(), kTarget * 1700 / 1080);
    EXPECT_EQ(Offset(), Vec3(0.0f));
}

TEST_F(CameraResizerTest, OnZoomRunsOnZoomStepsOnlyAndItsOwnersRemoveExactlyTheirs) {
    // Other gives the same object a second callback, so that removal has to compare the method as
    // well as the object.
    struct Counter {
        int calls = 0;
        void Count() { ++calls; }
        void Other() {}
    } a, b;
    CameraResizer::AddOnZoom(CameraResizer::Callback::Of<&Counter::Count>(&a));
    CameraResizer::AddOnZoom(CameraResizer::Callback::Of<&Counter::Other>(&a));
    CameraResizer::AddOnZoom(CameraResizer::Callback::Of<&Counter::Count>(&b));
    // The pinch moves in a single frame, so it counts as one zoom step and one call.
    Pinch({800, 540}, {1120, 540}, {780, 540}, {1140, 540});
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    Lift();
    Wait(2.5f); // the glide back
    Device::SetScreen(1280, 720, 96.0f);
    Step(); // a resize
    EXPECT_EQ(a.calls, 1);

    CameraResizer::RemoveOnZoom(CameraResizer::Callback::Of<&Counter::Count>(&a));
    ASSERT_EQ(CameraResizer::OnZoom.size(), 2u);
    EXPECT_EQ(CameraResizer::OnZoom[0], CameraResizer::Callback::Of<&Counter::Other>(&a));
    Frame([] { Input::InjectScroll(1.0f); });
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 2);
}

TEST_F(CameraResizerTest, LiftingAFingerOfAPinchBlocksInputHalfASecond) {
    // Two fingers resting change nothing, but lifting one still blocks.
    Frame([] {
        Input::InjectTouch(0, TouchPhase::Began, {800, 540});
        Input::InjectTouch(1, TouchPhase::Began, {1100, 540});
    });
    Frame([] {});
    EXPECT_FLOAT_EQ(Size(), kTarget);
    EXPECT_FALSE(resizer_->zoomed);
    EXPECT_FALSE(InputManager::IsBlocked());
    Frame([] { Input::InjectTouch(1, TouchPhase::Ended, {1100, 540}); });
    EXPECT_TRUE(InputManager::IsBlocked());
    // The two waits bracket the half second: still blocked at 0.45 s, free again at 0.55 s.
    Wait(0.45f);
    EXPECT_TRUE(InputManager::IsBlocked());
    Wait(0.1f);
    EXPECT_FALSE(InputManager::IsBlocked());
}

TEST_F(CameraResizerTest, AFullViewBelowTheSmallestSizeIsTheOnlySize) {
    // A level authored very close: the clamp range would be empty.
    SceneObject* o = scene().CreateObject("Close Camera");
    o->SetActive(false);
    // Below the smallest pinch size of 1, so the lower limit would lie above the upper one.
    o->AddComponent<Camera>()->orthographicSize = 0.5f;
    auto* close = o->AddComponent<CameraResizer>();
    o->SetActive(true);
    Step();
    Camera* c = o->GetComponent<Camera>();
    ASSERT_FLOAT_EQ(c->orthographicSize, 0.5f);
    // Factors on both sides of 1 push the size each way, and neither may move it.
    close->ZoomStep(0.2f, {960, 540}, {960, 540});
    EXPECT_FLOAT_EQ(c->orthographicSize, 0.5f);
    close->ZoomStep(4.0f, {960, 540}, {960, 540});
    EXPECT_FLOAT_EQ(c->orthographicSize, 0.5f);
}

TEST_F(CameraResizerTest, TheWheelAndThePlusAndMinusKeysZoomAndGlideBack) {
    // The wheel zooms towards the point under the mouse.
    const Vec2 mouse(1500, 300);
    const Vec3 world = cam_->ScreenToWorldPoint(Vec3(mouse, 10.0f));
    Frame([&] {
        Input::InjectMouseMove(mouse);
        Input::InjectScroll(2.0f);
    });
    // A wheel notch multiplies the size by 0.9, so two give 0.9 * 0.9 = 0.81 and a size of 4.86.
    EXPECT_NEAR(Size(), kTarget * 0.81f, 1e-4f);
    const Vec3 seen = cam_->WorldToScreenPoint(world);
    EXPECT_NEAR(seen.x, mouse.x, 0.05f);
    EXPECT_NEAR(seen.y, mouse.y, 0.05f);

    // Press and release take a frame each, so that the next press counts as a new one.
    Frame([] { Input::InjectKey(Key::Equals, true); });
    Frame([] { Input::InjectKey(Key::Equals, false); });
    EXPECT_NEAR(Size(), kTarget * 0.81f * 0.8f, 1e-4f);
    Frame([] { Input::InjectKey(Key::KeypadMinus, true); });
    Frame([] { Input::InjectKey(Key::KeypadMinus, false); });
    // Minus divides by the 0.8 that plus multiplied by, so the pair cancels out: 4.86 to 3.888 and
    // back.
    EXPECT_NEAR(Size(), kTarget * 0.81f, 1e-4f);
    // 4.86 / 0.8 = 6.075 is already past the full view and is held at 6; the second press has
    // nothing left to widen.
    Frame([] { Input::InjectKey(Key::Minus, true); }); // never beyond the full view
    Frame([] { Input::InjectKey(Key::Minus, false); });
    Frame([] { Input::InjectKey(Key::Minus, true); });
    EXPECT_FLOAT_EQ(Size(), kTarget);

    Frame([] { Input::InjectScroll(3.0f); });
    // Wheel zooms hold for a second as well: at 0.9 s the view is still zoomed, and at 2.1 s the
    // glide is over.
    Wait(0.9f);
    EXPECT_LT(Size(), kTarget);
    Wait(1.2f);
    EXPECT_FLOAT_EQ(Size(), kTarget);
    EXPECT_NEAR(glm::length(Offset()), 0.0f, 1e-4f);

    // Not while zoom is withheld (the menu is open).
    InputManager::PushMode(InputManager::MENU);
    Frame([] { Input::InjectScroll(3.0f); });
    EXPECT_FLOAT_EQ(Size(), kTarget);
    // The mode is static state, so it is popped again before the test ends.
    InputManager::PopMode();
}

} // namespace
} // namespace qv
