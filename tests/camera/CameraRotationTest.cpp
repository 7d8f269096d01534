/*
 * Feeds keys, mouse and touch to a CameraRotation frame by frame and checks which quarter turn it
 * settles on. The rig is a pivot whose yaw carries an isometric camera; a step is 90 degrees, so
 * step -1 is a yaw of 270. currentRotation changes as soon as a turn is decided, while the yaw
 * arrives with the snap, hence the waits before it is read. Drags rest on the screen set in SetUp,
 * where 1000 pixels make 180 degrees.
 */
#include "camera/CameraRotation.h"
#include "input/InputManager.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"
#include "support/EngineFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace qv {
namespace {

class CameraRotationTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TweenManager::Install(engine());
        Device::SetScreen(1600, 1000, 96.0f); // the smaller side is 1000: 2 % is 20 pixels
        InputManager::BlockAllFor(-1.0f);     // no block left over from another test
        // A level's manager starts the mode stack afresh.
        scene().CreateObject("InputManager")->AddComponent<InputManager>();
    }

    // A camera pivot at the given yaw with an isometric camera below it.
    CameraRotation* MakeRig(int minR, int maxR, float yaw = 0.0f) {
        SceneObject* pivot = scene().CreateObject("CameraPivot");
        pivot->SetActive(false);
        pivot->transform().SetLocalEulerAngles(Vec3(0, yaw, 0));
        SceneObject* camObj = scene().CreateObject("Main Camera", &pivot->transform());
        camObj->tag = "MainCamera";
        // Gives a forward vector of about (0.577, -0.577, 0.577). Its parts stay equal in size at
        // each quarter turn of the pivot, which ManySnapsDoNotDrift relies on.
        camObj->transform().SetLocalEulerAngles(Vec3(35.26439f, 45.0f, 0));
        camObj->transform().SetLocalPosition(Vec3(-10, 14.14f, -10));
        camObj->AddComponent<Camera>();
        auto* r = pivot->AddComponent<CameraRotation>();
        r->minRotation = minR;
        r->maxRotation = maxR;
        pivot->SetActive(true); // wakes with the authored range in place
        return r;
    }
    // The injection sits between BeginFrame and Step so that the event belongs to the frame the
    // components then update in.
    void Frame(const std::function<void()>& inject = {}) {
        Input::BeginFrame();
        if (inject) {
            inject();
        }
        Step();
    }
    void PressKey(Key k) {
        Frame([k] { Input::InjectKey(k, true); });
        Frame([k] { Input::InjectKey(k, false); });
    }
    float Yaw(CameraRotation* r) { return r->transform().localEulerAngles().y; }

    LogCapture log_;
};

TEST_F(CameraRotationTest, KeyACyclesThroughAllFourViewsAndLandsExactly) {
    CameraRotation* r = MakeRig(-1, 2);
    std::vector<int> visited;
    for (int i = 0; i < 4; ++i) {
        PressKey(Key::A);
        visited.push_back(r->currentRotation);
        Wait(0.6f);
        EXPECT_TRUE(CameraRotation::IsIso()) << "after step " << r->currentRotation;
    }
    // The range -1..2 holds all four views, so the step after 2 is -1, one quarter turn further
    // on: from 180 to 270 degrees.
    EXPECT_EQ(visited, (std::vector<int>{1, 2, -1, 0}));
    EXPECT_NEAR(Yaw(r), 0.0f, 1e-3);
    PressKey(Key::RightArrow);
    EXPECT_EQ(r->currentRotation, -1);
}

TEST_F(CameraRotationTest, ManySnapsDoNotDrift) {
    CameraRotation* r = MakeRig(-1, 2);
    for (int i = 0; i < 40; ++i) {
        PressKey(i % 3 == 0 ? Key::D : Key::A);
        Step(3); // interrupt the snap now and then
        if (i % 5 == 0) {
            Wait(0.6f);
        }
    }
    Wait(0.6f);
    EXPECT_TRUE(CameraRotation::IsIso());
    const Vec3 f = Camera::main()->transform().forward();
    EXPECT_NEAR(std::fabs(f.x), std::fabs(f.y), 1e-4);
    EXPECT_NEAR(std::fabs(f.x), std::fabs(f.z), 1e-4);
    EXPECT_NEAR(std::fmod(Yaw(r) + 360.0f, 90.0f), 0.0f, 1e-2);
}

TEST_F(CameraRotationTest, RestrictedRangeStopsKeysAndDragsAtItsEnds) {
    CameraRotation* r = MakeRig(0, 1);
    PressKey(Key::D);
    EXPECT_EQ(r->currentRotation, 0);
    PressKey(Key::A);
    EXPECT_EQ(r->currentRotation, 1);
    PressKey(Key::A);
    EXPECT_EQ(r->currentRotation, 1);
    Wait(0.6f);
    // Drag far to the right: the view stops at 90 degrees.
    Frame([] {
        Input::InjectMouseMove(Vec2(100, 300));
        Input::InjectMouseButton(true);
    });
    // 1200 pixels would be 216 degrees, but the drag starts at 90, the end of the range, so the
    // yaw must stay there.
    for (int i = 1; i <= 20; ++i) {
        Frame([i] { Input::InjectMouseMove(Vec2(100.0f + 60.0f * static_cast<float>(i), 300)); });
    }
    EXPECT_TRUE(r->rotating);
    EXPECT_NEAR(Yaw(r), 90.0f, 1e-3);
    // And far to the left: it stops at 0.
    for (int i = 1; i <= 40; ++i) {
        // The button is still down, so this is the same drag. After a jump right to 1640 it runs
        // 2340 pixels left, far more than the 500 that 90 degrees take.
        Frame([i] { Input::InjectMouseMove(Vec2(1700.0f - 60.0f * static_cast<float>(i), 300)); });
    }
    const float y = Yaw(r);
    EXPECT_TRUE(y < 1e-3f || y > 360.0f - 1e-3f) << y;
}

TEST_F(CameraRotationTest, RangeSettingsAreRepaired) {
    struct Row {
        int min, max, wantMin, wantMax;
        bool warns;
    };
    // -2 and 2 are the same view, so a range with both loses -2 without a warning. Values in
    // degrees become steps with a warning: -180..180 turns into -2..2 and then -1..2. The range
    // 0..7 is reported but kept.
    const Row rows[] = {{-2, 2, -1, 2, false},
                        {-90, 90, -1, 1, true},
                        {-180, 180, -1, 2, true},
                        {-1, 2, -1, 2, false},
                        {0, 7, 0, 7, true}};
    for (const Row& row : rows) {
        log_.Clear();
        CameraRotation* r = MakeRig(row.min, row.max);
        EXPECT_EQ(r->minRotation, row.wantMin) << row.min << ".." << row.max;
        EXPECT_EQ(r->maxRotation, row.wantMax) << row.min << ".." << row.max;
        EXPECT_EQ(log_.Contains("invalid rotation settings on CameraPivot"), row.warns);
        Destroy(r->gameObject());
        Step();
    }
}

TEST_F(CameraRotationTest, StartYaw270IsStepMinusOneOrAnErrorWhenOutOfRange) {
    CameraRotation* a = MakeRig(-1, 2, 270.0f);
    EXPECT_EQ(a->currentRotation, -1);
    EXPECT_EQ(log_.Count(LogLevel::Error), 0);
    Destroy(a->gameObject());
    Step();
    // 270 degrees counts as one step back, not three on. That lies outside 0..2, so an error is
    // logged, yet the step still names the actual view and is not moved into the range.
    CameraRotation* b = MakeRig(0, 2, 270.0f);
    EXPECT_EQ(b->currentRotation, -1);
    EXPECT_EQ(log_.Texts(LogLevel::Error),
              (std::vector<std::string>{"invalid rotation 270 [= step -1] with min=0 max=2"}));
}

TEST_F(CameraRotationTest, DragStartsOnlyPastTwoPercentAndAppliesTheWholeMovement) {
    CameraRotation* r = MakeRig(-1, 2);
    Frame([] {
        Input::InjectMouseMove(Vec2(500, 300));
        Input::InjectMouseButton(true);
    });
    Frame([] { Input::InjectMouseMove(Vec2(520.0f, 300)); }); // exactly 2 %
    EXPECT_FALSE(r->rotating);
    EXPECT_NEAR(Yaw(r), 0.0f, 1e-4);
    // Five pixels more cross the threshold, and the turn covers all 25: 25 / 1000 * 180 = 4.5
    // degrees. Counting from this frame alone would give 0.9.
    Frame([] { Input::InjectMouseMove(Vec2(525.0f, 300)); });
    EXPECT_TRUE(r->rotating);
    EXPECT_NEAR(Yaw(r), 4.5f, 1e-3); // 25 of 1000 pixels since the press
}

TEST_F(CameraRotationTest, SlowReleaseSnapsBackFastFlickReachesTheNextStep) {
    // Slow: 44 degrees spread over many frames, then a pause before release.
    CameraRotation* r = MakeRig(-1, 2);
    // About 244 pixels. 44 degrees is just short of the halfway 45, so by position alone the view
    // falls back to step 0; reaching step 1 takes speed.
    const float px = 44.0f / 180.0f * 1000.0f;
    Frame([] {
        Input::InjectMouseMove(Vec2(100, 300));
        Input::InjectMouseButton(true);
    });
    for (int i = 1; i <= 60; ++i) {
        Frame([&, i] {
            Input::InjectMouseMove(Vec2(100.0f + px * static_cast<float>(i) / 60, 300));
        });
    }
    Step(30);
    Frame([&] { Input::InjectMouseButton(false); });
    EXPECT_EQ(r->currentRotation, 0);
    Wait(0.6f);
    EXPECT_NEAR(Yaw(r), 0.0f, 1e-3);
    // Fast: the same 44 degrees in three frames, released at speed.
    Frame([] {
        Input::InjectMouseMove(Vec2(100, 300));
        Input::InjectMouseButton(true);
    });
    // About 14.7 degrees a frame, against 0.7 in the slow drag, and the release follows in the
    // very next frame.
    for (int i = 1; i <= 3; ++i) {
        Frame(
            [&, i] { Input::InjectMouseMove(Vec2(100.0f + px * static_cast<float>(i) / 3, 300)); });
    }
    Frame([&] { Input::InjectMouseButton(false); });
    EXPECT_EQ(r->currentRotation, 1);
}

TEST_F(CameraRotationTest, SecondFingerEndsADragWithAHalfSecondSnap) {
    CameraRotation* r = MakeRig(-1, 2);
    Frame([] { Input::InjectTouch(0, TouchPhase::Began, Vec2(100, 300)); });
    Frame([] { Input::InjectTouch(0, TouchPhase::Moved, Vec2(200, 300)); });
    ASSERT_TRUE(r->rotating);
    // The first finger has turned the view 18 degrees, so step 0 is still the nearest. The second
    // touch ends the drag although the first finger is not lifted.
    Frame([] { Input::InjectTouch(1, TouchPhase::Began, Vec2(600, 300)); });
    EXPECT_FALSE(r->rotating);
    EXPECT_TRUE(r->snap.IsActive());
    EXPECT_FLOAT_EQ(r->snap.Duration(), 0.5f);
    EXPECT_EQ(r->currentRotation, 0);
}

TEST_F(CameraRotationTest, NothingTurnsWhileCameraUseIsWithdrawn) {
    CameraRotation* r = MakeRig(-1, 2);
    InputManager::SetMode(InputManager::InputMode::UI_ONLY);
    PressKey(Key::A);
    EXPECT_EQ(r->currentRotation, 0);
    Frame([] {
        Input::InjectMouseMove(Vec2(100, 300));
        Input::InjectMouseButton(true);
    });
    // 300 pixels would be 54 degrees, so a drag that got through would show clearly in the yaw.
    Frame([] { Input::InjectMouseMove(Vec2(400, 300)); });
    EXPECT_FALSE(r->rotating);
    EXPECT_NEAR(Yaw(r), 0.0f, 1e-4);
}

TEST_F(CameraRotationTest, ForceStopPutsThePivotOnItsStepAtOnce) {
    CameraRotation* r = MakeRig(-1, 2);
    Frame([] {
        Input::InjectMouseMove(Vec2(100, 300));
        Input::InjectMouseButton(true);
    });
    Frame([] { Input::InjectMouseMove(Vec2(300, 300)); });
    ASSERT_TRUE(r->rotating);
    // No frame runs between this call and the checks, so the call itself has to set the yaw. The
    // drag stood at 36 degrees; whichever step is chosen passes if the yaw matches it.
    r->ForceStopRotation();
    EXPECT_FALSE(r->rotating);
    EXPECT_NEAR(Yaw(r), static_cast<float>(r->currentRotation) * 90.0f, 1e-3);
}

TEST(ClampedRotationAddition, RestrictedRangeTable) {
    CameraRotation r;
    r.minRotation = 0;
    r.maxRotation = 1;
    struct Row {
        float rot, add, want;
    };
    // 350 counts as -10, so adding 20 gives 10, which is in range, and not 370 cut to 90. The sums
    // 100, -10 and -5 are cut to the nearer end.
    const Row rows[] = {{80, 20, 90}, {10, -20, 0}, {45, 10, 55}, {350, 20, 10}, {5, -10, 0}};
    for (const Row& row : rows) {
        EXPECT_FLOAT_EQ(r.ClampedRotationAddition(row.rot, row.add), row.want)
            << row.rot << " + " << row.add;
    }
    r.minRotation = -1;
    r.maxRotation = 2;
    EXPECT_FLOAT_EQ(r.ClampedRotationAddition(350, 20), 370); // four views: unchanged
}

} // namespace
} // namespace qv
