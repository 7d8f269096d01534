// What each kind of tween drives, and tweens whose target is destroyed on the way.
#include "TweenFixture.h"

#include "platform/render/Camera.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// Runs each kind of tween on a real scene object, camera or variable and checks the value it
// leaves there. The tests start tweens through Tween::Play or a sequence, advance the frames, and
// compare values halfway or after the end. Linear easing is set where a halfway value is checked,
// since the default curve would shift it. The later tests destroy the target in between and check
// that the sequence ends without further writes or callbacks.
class TweenTargetsTest : public TweenTest {
protected:
    void SetUp() override {
        TweenTest::SetUp();
        obj = scene().CreateObject("Target");
    }
    Transform& tr() { return obj->transform(); }

    SceneObject* obj = nullptr;
};

TEST_F(TweenTargetsTest, FloatHandsEveryUpdateItsValue) {
    std::vector<float> linear, eased;
    auto seq = Tween::Sequence();
    seq.Append(Tween::Float(2.0f, 4.0f, 0.1f, [&](float v) {
                   linear.push_back(v);
               }).SetEase(Ease::Linear));
    // No ease named: the project default (OutQuad).
    seq.Join(Tween::Float(0.0f, 1.0f, 0.1f, [&](float v) { eased.push_back(v); }));
    // Four frames of 0.025 s use up the 0.1 s, and the other four must add no calls. There are
    // five values because the first frame hands out the start value as well as the value at a
    // quarter.
    Step(8, 0.025f);
    EXPECT_EQ(linear, (std::vector<float>{2.0f, 2.5f, 3.0f, 3.5f, 4.0f}));
    ASSERT_EQ(eased.size(), 5u);
    // OutQuad at quarter steps, 1 - (1 - t)^2: at 0.25 this is 1 - 0.5625 = 0.4375.
    const float want[] = {0.0f, 0.4375f, 0.75f, 0.9375f, 1.0f};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(eased[i], want[i], 1e-5f) << i;
    }
}

TEST_F(TweenTargetsTest, OnUpdateAndOnCompleteOfATween) {
    int updates = 0;
    auto seq = Tween::Play(Tween::Float(0, 1, 0.1f, [](float) {
                           }).OnUpdate([&] {
                                 ++updates;
                             }).OnComplete(Mark("done")));
    Step(4, 0.025f);
    EXPECT_EQ(updates, 5); // the start and four steps
    EXPECT_EQ(Labels(), (std::vector<std::string>{"done"}));
}

TEST_F(TweenTargetsTest, StartValueIsReadWhenTheTweensTurnComes) {
    // A move starts from wherever the object is when it begins, not when it was built.
    auto seq = Tween::Sequence();
    seq.AppendInterval(0.1f);
    // The jump happens at 0.1 s, just before the move begins. Halfway through the move x is then
    // 10 + 0.5 * 10 = 15; a start read at build time would give 10.
    seq.AppendCallback([&] { tr().SetPosition(Vec3(10, 0, 0)); });
    seq.Append(Tween::Move(tr(), Vec3(20, 0, 0), 0.2f).SetEase(Ease::Linear));
    Wait(0.2f);
    EXPECT_NEAR(tr().position().x, 15.0f, 1e-3f);
}

TEST_F(TweenTargetsTest, PositionsInWorldAndLocalSpace) {
    SceneObject* parent = scene().CreateObject("Parent");
    parent->transform().SetPosition(Vec3(0, 5, 0));
    tr().SetParent(&parent->transform(), false);
    SceneObject* other = scene().CreateObject("Other", &parent->transform());
    other->transform().SetLocalPosition(Vec3(3, 1, 7));

    // The goal is in world space. With the parent at y = 5, the local position has to end near (1,
    // -4, 1), hence the comparison with a tolerance.
    Tween::Play(Tween::Move(tr(), Vec3(1, 1, 1), 0.2f));
    Tween::Play(Tween::LocalMoveY(other->transform(), -1.0f, 0.2f));
    // Starts the tweens before x and z are changed. A tween that kept the whole start vector would
    // put 3 and 7 back.
    Step();
    // x and z of a local-y tween stay free for others to change meanwhile.
    other->transform().SetLocalPosition(Vec3(8, other->transform().localPosition().y, 9));
    Wait(0.3f);
    EXPECT_NEAR(glm::distance(tr().position(), Vec3(1, 1, 1)), 0.0f, 1e-5f);
    EXPECT_EQ(other->transform().localPosition(), Vec3(8, -1, 9));

    Tween::Play(Tween::LocalMove(tr(), Vec3(0, 0, 2), 0.1f));
    Wait(0.2f);
    EXPECT_EQ(tr().localPosition(), Vec3(0, 0, 2));
    EXPECT_NEAR(tr().position().y, 5.0f, 1e-5f);
}

TEST_F(TweenTargetsTest, ScaleUniformAndPerAxis) {
    SceneObject* other = scene().CreateObject("Other");
    Tween::Play(Tween::Scale(tr(), 0.05f, 0.2f));
    Tween::Play(Tween::Scale(other->transform(), Vec3(1, 2, 3), 0.2f));
    Wait(0.3f);
    EXPECT_EQ(tr().localScale(), Vec3(0.05f));
    EXPECT_EQ(other->transform().localScale(), Vec3(1, 2, 3));
}

TEST_F(TweenTargetsTest, RotationTakesTheShortWayAcross180Degrees) {
    // From yaw 170 to yaw -170 is 20 degrees through 180, not 340 through 0.
    tr().SetEulerAngles(Vec3(0, 170, 0));
    Tween::Play(Tween::Rotate(tr(), Vec3(0, -170, 0), 1.0f).SetEase(Ease::Linear));
    Wait(0.5f);
    EXPECT_NEAR(tr().eulerAngles().y, 180.0f, 1e-2f);
    Wait(0.6f);
    // Compared as rotations, because yaw 190 and yaw -170 are the same orientation but different
    // angles.
    EXPECT_NEAR(AngleBetween(tr().rotation(), EulerToQuat(Vec3(0, 190, 0))), 0.0f, 1e-2f);
}

TEST_F(TweenTargetsTest, LocalRotationShortestAndByTheAnglesThemselves) {
    SceneObject* card = scene().CreateObject("Card");
    // Shortest: the card turns edge-on.
    Tween::Play(Tween::LocalRotate(card->transform(), Vec3(0, 90, 0), 0.5f));
    // By angles: a full turn, passing 180 halfway.
    Tween::Play(
        Tween::LocalRotate(tr(), Vec3(0, 360, 0), 1.0f, RotateMode::Euler).SetEase(Ease::Linear));
    Wait(0.5f);
    EXPECT_NEAR(tr().localEulerAngles().y, 180.0f, 1e-2f);
    // The card's turn takes just these 0.5 s, so it is already at its end and its default ease
    // does not matter.
    EXPECT_NEAR(AngleBetween(card->transform().localRotation(), EulerToQuat(Vec3(0, 90, 0))), 0.0f,
                1e-2f);
    Wait(0.6f);
    EXPECT_NEAR(AngleBetween(tr().localRotation(), Quat(1, 0, 0, 0)), 0.0f, 1e-2f);
}

TEST_F(TweenTargetsTest, CameraFieldOfViewAndOrthographicSize) {
    auto* cam = obj->AddComponent<Camera>();
    cam->fieldOfView = 60.0f;
    cam->orthographicSize = 5.0f;
    auto seq = Tween::Sequence();
    seq.Append(Tween::FieldOfView(*cam, 50.0f, 1.0f).SetEase(Ease::Linear));
    seq.Join(Tween::OrthoSize(*cam, 3.0f, 1.0f).SetEase(Ease::Linear));
    // Halfway between 60 and 50 is 55, and between 5 and 3 is 4. Join makes both tweens share the
    // same second.
    Wait(0.5f);
    EXPECT_NEAR(cam->fieldOfView, 55.0f, 1e-3f);
    EXPECT_NEAR(cam->orthographicSize, 4.0f, 1e-3f);
    Wait(0.6f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 50.0f);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 3.0f);
}

TEST_F(TweenTargetsTest, ColourAndFadeThroughAccessors) {
    Color tint{1, 1, 1, 1};
    Color sprite{0, 0, 0, 1};
    // The accessors refer to local variables, so the tweens must finish before the test returns.
    // The wait below outlasts their 0.2 s.
    auto getTint = [&] { return tint; };
    auto setTint = [&](const Color& c) { tint = c; };
    Tween::Play(Tween::Color(obj, getTint, setTint, Color(0, 0.5f, 1, 0.5f), 0.2f));
    Tween::Play(Tween::Fade(
        obj, [&] { return sprite; }, [&](const Color& c) { sprite = c; }, 0.0f, 0.2f));
    Step();
    sprite.r = 0.7f; // the colour itself is read live; only alpha is tweened
    Wait(0.3f);
    EXPECT_EQ(tint, Color(0, 0.5f, 1, 0.5f));
    EXPECT_EQ(sprite, Color(0.7f, 0, 0, 0));
}

TEST_F(TweenTargetsTest, DestroyedTargetStopsTheSequenceUntouched) {
    SceneObject* keeper = scene().CreateObject("Keeper");
    auto seq = Tween::Sequence();
    seq.Append(Tween::Move(tr(), Vec3(4, 0, 0), 1.0f));
    seq.Join(Tween::Move(keeper->transform(), Vec3(4, 0, 0), 1.0f).SetEase(Ease::Linear));
    seq.AppendCallback(Mark("after"));
    seq.OnComplete(Mark("complete"));
    Wait(0.25f);
    Destroy(obj); // gone at the end of this frame
    // Lets the destruction take place before the keeper's position is noted. From then on the
    // keeper must stand still too, although it still exists, because one lost target ends the
    // whole sequence.
    Step();
    const float keeperX = keeper->transform().position().x;
    Wait(1.0f);
    // The sanitizer build would catch any write to the freed object.
    EXPECT_FALSE(seq.IsActive());
    EXPECT_TRUE(events.empty());
    EXPECT_FLOAT_EQ(keeper->transform().position().x, keeperX);
    // The sequence has already ended, so completing it must not bring back the callbacks it
    // dropped.
    seq.Complete(true);
    EXPECT_TRUE(events.empty());
}

TEST_F(TweenTargetsTest, DestroyedComponentTargetStops) {
    auto* cam = obj->AddComponent<Camera>();
    auto seq = Tween::Play(Tween::FieldOfView(*cam, 10.0f, 1.0f).OnComplete(Mark("tween done")));
    seq.OnComplete(Mark("complete"));
    Wait(0.25f);
    // Destroys only the component. The object that held it stays, so the tween has to watch the
    // camera itself.
    Destroy(cam);
    Wait(1.0f);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_TRUE(events.empty());
}

TEST_F(TweenTargetsTest, FloatTiedToATargetStopsWithIt) {
    int calls = 0;
    // A float tween drives just a function and has no object of its own to watch. SetTarget gives
    // it one, so its setter is no longer called once that object is gone.
    auto seq = Tween::Play(Tween::Float(0, 1, 1.0f, [&](float) { ++calls; }).SetTarget(obj));
    Step();
    Destroy(obj);
    Step();
    const int before = calls;
    Wait(1.0f);
    EXPECT_EQ(calls, before);
    EXPECT_FALSE(seq.IsActive());
}

// Zero, negative and NaN durations all count as 0, so the three steps run in order within one
// frame. The move sets (1, 0, 0) and the local-y tween then changes y to 2. The object has no
// parent, so local and world y agree.
TEST_F(TweenTargetsTest, ZeroAndBrokenDurationsJumpToTheEnd) {
    auto seq = Tween::Sequence();
    seq.Append(Tween::Move(tr(), Vec3(1, 0, 0), 0.0f));
    seq.Append(Tween::Scale(tr(), 3.0f, -1.0f));
    seq.Append(Tween::LocalMoveY(tr(), 2.0f, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(seq.Duration(), 0.0f);
    Step();
    EXPECT_EQ(tr().position(), Vec3(1, 2, 0));
    EXPECT_EQ(tr().localScale(), Vec3(3.0f));
    EXPECT_FALSE(seq.IsActive());
}

} // namespace
} // namespace qv::test
