// The animator: states chosen by bool parameters, cross-fades, sine tracks on joints, events at
// their cycle times, the rest pose, game time, and what the scene loader says about bad states.
#include "platform/anim/Animator.h"
#include "platform/anim/AnimComponents.h"
#include "platform/anim/AnimationEventReceiver.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneLoader.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qv {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Hears events as "name@frame".
class Recorder : public Component, public IAnimationEventReceiver {
    QV_COMPONENT(Recorder)
public:
    std::vector<std::string> heard;
    // Points at the test's own counter, which must outlive the steps. While null, events are
    // stored by name alone.
    const long* frame = nullptr;
    // Runs inside the animator's event delivery, after the event is stored, so a test can change
    // the animator in the middle of a frame.
    std::function<void(const std::string&)> then;
    void OnAnimationEvent(const std::string& name) override {
        heard.push_back(frame ? name + "@" + std::to_string(*frame) : name);
        if (then) {
            then(name);
        }
    }
};

// Builds a figure with two joints: "Leg", which the tests rotate, and "Body", which they move. The
// rest pose is recorded before any animation runs, and tests compare against it. States are set
// per test, after the animator has been added.
class AnimatorTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The time scale is global, so it is set here and restored in TearDown; a test that stops
        // time would otherwise freeze the ones after it.
        Time::SetTimeScale(1.0f);
        root = scene().CreateObject("Figure");
        leg = scene().CreateObject("Leg", &root->transform());
        leg->transform().SetLocalPosition(Vec3(0.1f, -0.2f, 0.0f));
        // The leg rests turned by 10 degrees, so a track that replaced the rest rotation instead
        // of adding to it would show.
        leg->transform().SetLocalEulerAngles(Vec3(0.0f, 10.0f, 0.0f));
        body = scene().CreateObject("Body", &root->transform());
        body->transform().SetLocalPosition(Vec3(0.0f, 0.3f, 0.0f));
        // Read back from the transform instead of computed again, so that later checks can compare
        // exactly.
        restLeg = leg->transform().localRotation();
        restBody = body->transform().localPosition();
        anim = root->AddComponent<Animator>();
        anim->parameters = {{"walking", false}};
    }
    void TearDown() override {
        Time::SetTimeScale(1.0f);
        EngineTest::TearDown();
    }

    // An empty parameter makes a state unconditional. A state with a parameter plays while that
    // parameter equals the state's value, which the tests leave at its default to mean true.
    static AnimatorState State(std::string name, std::string parameter, float length, float fade,
                               std::vector<AnimatorTrack> tracks = {},
                               std::vector<AnimatorEvent> events = {}) {
        AnimatorState s;
        s.name = std::move(name);
        s.parameter = std::move(parameter);
        s.length = length;
        s.fade = fade;
        s.tracks = std::move(tracks);
        s.events = std::move(events);
        return s;
    }
    // A leg held at a fixed angle, so that the blend shows as a plain fraction of it.
    static AnimatorTrack Hold(float degrees) {
        AnimatorTrack t;
        t.path = "Leg";
        t.axis = Vec3(1, 0, 0);
        t.offset = degrees;
        return t;
    }
    // The phase counts in cycles: 0.25 starts the sine at its crest, so the body is at full
    // amplitude at time 0.
    static AnimatorTrack Bob(float amplitude, int harmonic, float phase) {
        AnimatorTrack t;
        t.path = "Body";
        t.property = TrackProperty::Position;
        t.axis = Vec3(0, 1, 0);
        t.amplitude = amplitude;
        t.harmonic = harmonic;
        t.phase = phase;
        return t;
    }
    // The angle has no sign: a leg held at -10 degrees also reads as 10.
    float LegAngle() const { return AngleBetween(restLeg, leg->transform().localRotation()); }
    void ExpectRestLeg() const {
        // Compared exactly: rest must be the recorded value put back, not one reached by undoing a
        // rotation, which would leave rounding errors.
        EXPECT_EQ(leg->transform().localRotation(), restLeg);
        EXPECT_EQ(leg->transform().localPosition(), Vec3(0.1f, -0.2f, 0.0f));
    }
    void ExpectRest() const {
        ExpectRestLeg();
        EXPECT_EQ(body->transform().localPosition(), restBody);
    }

    SceneObject* root = nullptr;
    SceneObject* leg = nullptr;
    SceneObject* body = nullptr;
    Quat restLeg;
    Vec3 restBody;
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, TheFirstStateWhoseConditionHoldsPlays) {
    anim->parameters = {{"walking", false}, {"pushing", false}};
    anim->states = {State("Walk", "walking", 1, 0), State("Push", "pushing", 1, 0),
                    State("Idle", "", 1, 0)};
    // Spells out the value that "Push" waits for; "Walk" relies on the default.
    anim->states[1].value = true;
    struct Case {
        bool walking, pushing;
        const char* state;
    };
    // The order of the list decides: when both parameters are true, "Walk" wins because it comes
    // before "Push". "Idle" has no condition, so it must come last or it would hide the states
    // after it.
    for (const Case& c : {Case{false, false, "Idle"}, Case{true, false, "Walk"},
                          Case{false, true, "Push"}, Case{true, true, "Walk"}}) {
        anim->SetBool("walking", c.walking);
        anim->SetBool("pushing", c.pushing);
        Step();
        ASSERT_NE(anim->currentState(), nullptr);
        EXPECT_EQ(anim->currentState()->name, c.state) << c.walking << c.pushing;
        EXPECT_EQ(anim->GetBool("walking"), c.walking);
        // With a fade of 0 the new state has its full weight in the very frame of the change.
        EXPECT_EQ(anim->Weight(c.state), 1.0f);
    }
    // Without a state that holds, nothing plays.
    anim->states.pop_back();
    // "Idle" is gone, and both remaining states need a parameter that is now false.
    anim->SetBool("walking", false);
    anim->SetBool("pushing", false);
    Step();
    EXPECT_EQ(anim->currentState(), nullptr);
}

TEST_F(AnimatorTest, UnknownParametersAreReportedAndReadAsFalse) {
    anim->states = {State("Idle", "", 1, 0)};
    LogCapture log;
    anim->SetBool("running", true);
    // Setting an unknown parameter does not create it, so it still reads as false. Each of the two
    // calls logs its own warning.
    EXPECT_FALSE(anim->GetBool("running"));
    EXPECT_THAT(log.Texts(LogLevel::Warning),
                ElementsAre("Animator 'Figure' has no parameter 'running'",
                            "Animator 'Figure' has no parameter 'running'"));
}

TEST_F(AnimatorTest, ChangesOfStateCrossFadeOverTheNewStatesFade) {
    anim->states = {State("Walk", "walking", 1, 0.25f, {Hold(20)}), State("Idle", "", 1, 0.25f)};
    // A sixteenth of a second, which a float holds exactly. The 0.25 s fade therefore takes four
    // frames and shifts the weight by a quarter in each.
    const float dt = 0.0625f;
    Step(1, dt);
    EXPECT_NEAR(LegAngle(), 0.0f, 1e-3f);
    anim->SetBool("walking", true);
    // The leg shows the weight times 20 degrees: 0.25 gives 5 and 0.5 gives 10.
    for (float want : {5.0f, 10.0f}) {
        Step(1, dt);
        EXPECT_NEAR(LegAngle(), want, 0.02f);
        EXPECT_NEAR(anim->Weight("Walk"), want / 20.0f, 1e-5f);
        EXPECT_NEAR(anim->Weight("Walk") + anim->Weight("Idle"), 1.0f, 1e-5f);
    }
    // Turned back halfway: the fade starts from the pose it has reached, without a jump.
    anim->SetBool("walking", false);
    // The new fade takes its full four frames from the 10 degrees reached: 10 * 3/4 = 7.5, then 5,
    // then 2.5. Running the old fade backwards would give 5 and then 0.
    for (float want : {7.5f, 5.0f, 2.5f}) {
        Step(1, dt);
        EXPECT_NEAR(LegAngle(), want, 0.02f);
        // The current state is the one being faded to, even while the old one still shows.
        EXPECT_EQ(anim->currentState()->name, "Idle");
    }
    // The fourth frame completes the fade. The weights must then be exactly 1 and 0, and the
    // joints exactly at rest.
    Step(1, dt);
    EXPECT_EQ(anim->Weight("Idle"), 1.0f);
    EXPECT_EQ(anim->Weight("Walk"), 0.0f);
    ExpectRest();

    // Without a fade the change is immediate.
    anim->states[0].fade = 0.0f;
    // It is the fade of the state being entered that counts, so only the one of "Walk" was
    // changed.
    anim->SetBool("walking", true);
    Step(1, dt);
    EXPECT_NEAR(LegAngle(), 20.0f, 0.02f);
}

// The offset is amplitude * sin(2 pi * (harmonic * time / length + phase)). For harmonic 2 at
// frame 6 of 16 that is sin(2 pi * 0.75) = -1, so an amplitude of 0.1 gives -0.1.
TEST_F(AnimatorTest, TracksFollowTheirSineOverTheCycle) {
    struct Case {
        float amplitude;
        int harmonic;
        float phase;
        int frames; // of 1/16 s in a cycle of 1 s
        float offset;
    };
    for (const Case& c : {Case{0.1f, 1, 0.0f, 4, 0.1f}, Case{0.1f, 2, 0.0f, 2, 0.1f},
                          Case{0.1f, 2, 0.0f, 6, -0.1f}, Case{0.05f, 1, 0.25f, 0, 0.05f},
                          Case{0.05f, 1, 0.25f, 8, -0.05f}, Case{0.1f, 1, 0.0f, 8, 0.0f}}) {
        SCOPED_TRACE(::testing::Message() << "harmonic " << c.harmonic << " phase " << c.phase
                                          << " frames " << c.frames);
        AnimatorTrack t = Bob(c.amplitude, c.harmonic, c.phase);
        EXPECT_NEAR(t.Evaluate(c.frames / 16.0, 1.0f), c.offset, 1e-5f);
        // Three whole cycles later the offset must be the same.
        EXPECT_NEAR(t.Evaluate(c.frames / 16.0 + 3.0, 1.0f), c.offset, 1e-5f); // cycles repeat
    }
    // On the joint: on top of its rest position, along the axis, in its parent's space.
    anim->states = {State("Idle", "", 1, 0, {Bob(0.1f, 2, 0.0f)})};
    // Two frames are 1/8 s; at harmonic 2 that is a quarter of a sine, its crest.
    Step(2, 1.0f / 16.0f);
    EXPECT_NEAR(body->transform().localPosition().y, restBody.y + 0.1f, 1e-5f);
    EXPECT_NEAR(body->transform().localPosition().x, restBody.x, 1e-6f);
    // Four frames in all are half a sine, so the body passes through its rest height again.
    Step(2, 1.0f / 16.0f);
    EXPECT_NEAR(body->transform().localPosition().y, restBody.y, 1e-5f);
}

TEST_F(AnimatorTest, RotationTracksTurnAboutTheJointsOwnAxisFromItsRest) {
    AnimatorTrack swing = Hold(30);
    swing.axis = Vec3(2, 0, 0); // any length
    anim->states = {State("Idle", "", 1, 0, {swing})};
    Step();
    // The turn is multiplied on the right, which makes it happen in the leg's own frame. In the
    // other order it would turn about the parent's axis and, because of the leg's 10 degrees about
    // y, end in a different rotation.
    const Quat want = restLeg * glm::angleAxis(glm::radians(30.0f), Vec3(1, 0, 0));
    EXPECT_NEAR(AngleBetween(leg->transform().localRotation(), want), 0.0f, 0.05f);
}

TEST_F(AnimatorTest, DisablingPutsTheJointsBackAtRestAndEnablingPlaysOn) {
    anim->states = {State("Walk", "walking", 1, 0.2f, {Hold(20), Bob(0.1f, 1, 0.25f)}),
                    State("Idle", "", 1, 0.2f)};
    anim->SetBool("walking", true);
    // Half a second at the default 1/60 s per step, well past the 0.2 s fade.
    Step(30);
    EXPECT_GT(LegAngle(), 19.0f);
    anim->SetEnabled(false);
    // Checked before any step: disabling restores the joints itself and does not wait for the next
    // update.
    ExpectRest();
    Step(5);
    ExpectRest();
    anim->SetEnabled(true);
    // One frame is much shorter than the 0.2 s fade, so reaching 20 degrees here means that no
    // fade was run.
    Step();
    EXPECT_NEAR(LegAngle(), 20.0f, 0.02f); // no fade in after being switched off
}

TEST_F(AnimatorTest, StoppedGameTimeHoldsThePoseAndTheEvents) {
    auto* rec = root->AddComponent<Recorder>();
    anim->states = {State("Walk", "walking", 0.5f, 0.1f, {Bob(0.1f, 1, 0.0f)}, {{0.25f, "Step"}}),
                    State("Idle", "", 1, 0.1f)};
    anim->SetBool("walking", true);
    Step(10);
    const Vec3 held = body->transform().localPosition();
    const float cycle = anim->cycleTime();
    // Ten frames are about 0.17 s, so the event at 0.25 s has not been raised yet and is still
    // pending when time stops.
    const size_t heard = rec->heard.size();
    Time::SetTimeScale(0.0f);
    // Two seconds of frames, enough for four cycles if the animator ignored the time scale.
    Step(120);
    EXPECT_EQ(body->transform().localPosition(), held);
    EXPECT_EQ(anim->cycleTime(), cycle);
    EXPECT_EQ(rec->heard.size(), heard);
    Time::SetTimeScale(1.0f);
    Step(30);
    EXPECT_NE(body->transform().localPosition(), held);
    EXPECT_GT(rec->heard.size(), heard);
}

// One timeline: the state's length and events, the frames to run, and the "name@frame" entries
// expected. Events may be listed out of time order.
struct EventCase {
    const char* name;
    float length;
    std::vector<AnimatorEvent> events;
    std::vector<float> frames; // frame lengths
    std::vector<std::string> want;
};

class AnimatorEvents : public AnimatorTest, public ::testing::WithParamInterface<EventCase> {};

// A frame raises the events from its start up to, but not including, its end. With frames of 1/16
// s, frame 4 ends at 0.25 s, so A is heard in frame 5. In "AcrossTheEndOfTheCycle" frame 3 runs
// from 0.375 to 0.625 s with a cycle of 0.5 s: it raises "late" at 0.4375 and then "early" of the
// next cycle at 0.5625.
TEST_P(AnimatorEvents, FireOnceEachInTimeOrderInTheFrameThatReachesThem) {
    const EventCase& c = GetParam();
    auto* rec = root->AddComponent<Recorder>();
    long frame = 0;
    rec->frame = &frame;
    anim->states = {State("Walk", "", c.length, 0, {}, c.events)};
    for (float dt : c.frames) {
        // Counted before the step, so the first frame is number 1 in the recorded names.
        ++frame;
        Step(1, dt);
    }
    EXPECT_THAT(rec->heard, ElementsAreArray(c.want));
}

// Frame lengths are sums of halves, so the frame boundaries lie exactly where the table says. A
// frame that ends right on an event leaves it to the next frame (B at 0.75 s, A at 1.25 s).
INSTANTIATE_TEST_SUITE_P(Animator, AnimatorEvents,
                         ::testing::Values(EventCase{"EvenFrames",
                                                     1.0f,
                                                     {{0.25f, "A"}, {0.75f, "B"}},
                                                     std::vector<float>(20, 0.0625f),
                                                     {"A@5", "B@13"}},
                                           EventCase{"UnevenFrames",
                                                     1.0f,
                                                     {{0.25f, "A"}, {0.75f, "B"}},
                                                     {0.125f, 0.3125f, 0.0625f, 0.25f, 0.3125f,
                                                      0.125f, 0.0625f, 0.0625f},
                                                     {"A@2", "B@5", "A@8"}},
                                           EventCase{"OneFrameCrossesTwo",
                                                     1.0f,
                                                     {{0.3f, "B"}, {0.25f, "A"}},
                                                     {0.125f, 0.25f, 0.25f},
                                                     {"A@2", "B@2"}},
                                           EventCase{"AcrossTheEndOfTheCycle",
                                                     0.5f,
                                                     {{0.0625f, "early"}, {0.4375f, "late"}},
                                                     {0.125f, 0.25f, 0.25f},
                                                     {"early@1", "late@3", "early@3"}},
                                           EventCase{"AtZeroOnEnteringAndEveryCycle",
                                                     0.125f,
                                                     {{0.0f, "start"}},
                                                     std::vector<float>(5, 0.0625f),
                                                     {"start@1", "start@3", "start@5"}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AnimatorTest, OnlyTheStateFadedToRaisesEvents) {
    auto* rec = root->AddComponent<Recorder>();
    anim->states = {State("Walk", "walking", 0.5f, 0.5f, {}, {{0.0f, "Step"}}),
                    State("Idle", "", 0.1f, 0.5f, {}, {{0.05f, "Breathe"}})};
    // Four frames are about 0.067 s: past the event at 0.05 s, but short of the 0.1 s cycle, so it
    // is heard once.
    Step(4); // past 0.05 s of idling
    ASSERT_THAT(rec->heard, ElementsAre("Breathe"));
    rec->heard.clear();
    anim->SetBool("walking", true);
    // About 0.33 s, less than the 0.5 s fade. "Idle" passes its event several times in that span,
    // so any event from a state fading out would be recorded. "Walk" raises its event on entry and
    // has not finished a cycle.
    Step(20); // Idle is still fading out, and keeps cycling silently
    EXPECT_GT(anim->Weight("Idle"), 0.0f);
    EXPECT_THAT(rec->heard, ElementsAre("Step"));
}

TEST_F(AnimatorTest, EventsReachEveryEnabledReceiverOnTheObjectOnly) {
    auto* first = root->AddComponent<Recorder>();
    auto* off = root->AddComponent<Recorder>();
    auto* second = root->AddComponent<Recorder>();
    // Receivers are looked up on the animator's own object, so one on a joint below it hears
    // nothing.
    auto* child = body->AddComponent<Recorder>();
    off->SetEnabled(false);
    anim->states = {State("Idle", "", 1, 0, {}, {{0.0f, "Step"}})};
    Step();
    EXPECT_THAT(first->heard, ElementsAre("Step"));
    EXPECT_THAT(second->heard, ElementsAre("Step"));
    EXPECT_THAT(off->heard, IsEmpty());
    EXPECT_THAT(child->heard, IsEmpty());
}

TEST_F(AnimatorTest, AReceiverThatSwitchesTheAnimatorOffStopsTheRestOfTheFrame) {
    auto* rec = root->AddComponent<Recorder>();
    anim->states = {State("Idle", "", 1, 0, {Hold(20)}, {{0.0f, "A"}, {0.01f, "B"}})};
    // Disabling from inside the callback puts the joints back at rest while the animator is still
    // busy with this frame.
    rec->then = [&](const std::string&) { anim->SetEnabled(false); };
    // The frame covers both events. After A the animator must neither raise B nor write the 20
    // degree pose over the restored rest.
    Step(1, 0.05f);
    EXPECT_THAT(rec->heard, ElementsAre("A"));
    ExpectRest();
}

TEST_F(AnimatorTest, EventsWithoutAReceiverAreReportedOnce) {
    anim->states = {State("Idle", "", 0.1f, 0, {}, {{0.0f, "Step"}})};
    LogCapture log;
    // Half a second holds several cycles of 0.1 s, yet the missing receiver is reported a single
    // time.
    Step(30);
    EXPECT_THAT(log.Texts(LogLevel::Warning),
                ElementsAre("Animator 'Figure': event 'Step' has no receiver"));
}

TEST_F(AnimatorTest, TracksOnMissingOrDestroyedJointsAreSkipped) {
    AnimatorTrack lost = Hold(10);
    lost.path = "Arm";
    // The unresolved track comes first, to show that the ones after it still play.
    anim->states = {State("Idle", "", 1, 0, {lost, Hold(20), Bob(0.1f, 1, 0.25f)})};
    LogCapture log;
    Step();
    EXPECT_THAT(log.Texts(LogLevel::Error),
                ElementsAre("Animator 'Figure': state 'Idle' track 0: no object 'Arm' below it"));
    EXPECT_NEAR(LegAngle(), 20.0f, 0.02f);
    // The track on the leg now refers to a joint that is gone; the body's track must go on as
    // before.
    Destroy(leg);
    Step(10);
    // Eleven frames have run: one before the leg was destroyed and ten after.
    EXPECT_NEAR(body->transform().localPosition().y,
                restBody.y + Bob(0.1f, 1, 0.25f).Evaluate(11.0 / 60.0, 1.0f), 1e-4f);
}

TEST_F(AnimatorTest, StatesReplacedWhilePlayingStartFromTheRestPose) {
    anim->states = {State("Walk", "walking", 1, 0, {Hold(20)}), State("Idle", "", 1, 0)};
    anim->SetBool("walking", true);
    Step(5);
    // The new list has another state in the place of the one playing and moves "Walk" to second
    // place. The animator must notice this and choose afresh, not carry on with its old position
    // in the list or its old joints.
    anim->states = {State("Run", "walking", 1, 0, {Hold(-10)}), State("Walk", "walking", 1, 0),
                    State("Idle", "", 1, 0, {Bob(0.1f, 1, 0.25f)})};
    Step();
    EXPECT_EQ(anim->currentState()->name, "Run");
    // Ten degrees from rest, so nothing of the old 20 degree pose is left in it.
    EXPECT_NEAR(LegAngle(), 10.0f, 0.02f);
    anim->SetBool("walking", false);
    Step();
    // "Idle" moves only the body, so the leg must return to rest although no track of the new
    // state touches it.
    ExpectRestLeg();
}

// Scenes author the animator; its paths resolve below its own object.
class AnimatorSceneTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The loader has to know the "Animator" type before a scene can name it.
        RegisterAnimComponents();
    }
    // A valid description. "Idle" gives only its name, so its other fields come from the defaults.
    // The tests for bad scenes each spoil a fresh copy of it.
    static nlohmann::json AnimatorJson() {
        return nlohmann::json::parse(R"({
            "type": "Animator",
            "parameters": [{"name": "walking", "value": false}],
            "states": [
                {"name": "Walk", "parameter": "walking", "length": 0.5, "fade": 0.1,
                 "tracks": [{"path": "Leg", "property": "rotation", "axis": [1, 0, 0],
                             "offset": 20}],
                 "events": [{"time": 0.25, "name": "Step"}]},
                {"name": "Idle"}]})");
    }
    // Wraps the animator in a small scene where "Figure" has a "Leg" below it and a sibling
    // "Other" under "Holder". The sibling exists so that a path leaving the figure has a real
    // object to point at. The result is null if loading fails.
    std::unique_ptr<Scene> Load(const nlohmann::json& animator) {
        nlohmann::json figure = {
            {"name", "Figure"}, {"components", {animator}}, {"children", {{{"name", "Leg"}}}}};
        nlohmann::json doc = {
            {"objects", {{{"name", "Holder"}, {"children", {figure, {{"name", "Other"}}}}}}}};
        return SceneLoader::FromText(engine(), doc.dump(), "figure.json", "figure");
    }
};

TEST_F(AnimatorSceneTest, LoadsAndCopiesWithPathsOfTheCopy) {
    auto loaded = Load(AnimatorJson());
    ASSERT_TRUE(loaded);
    // Ownership passes to the engine, and scene() refers to the loaded scene from here on.
    engine().SetActiveScene(std::move(loaded));
    SceneObject* figure = scene().Find("Holder/Figure");
    ASSERT_TRUE(figure);
    auto* a = figure->GetComponent<Animator>();
    ASSERT_TRUE(a);
    ASSERT_EQ(a->states.size(), 2u);
    EXPECT_EQ(a->states[0].tracks[0].offset, 20.0f);
    EXPECT_EQ(a->states[0].events[0].name, "Step");
    EXPECT_EQ(a->states[1].length, 1.0f); // left out: the default

    SceneObject* copy = SceneLoader::Clone(figure);
    ASSERT_TRUE(copy);
    auto* b = copy->GetComponent<Animator>();
    ASSERT_TRUE(b);
    // Only the copy is set walking, so any movement of the original would mean that the two share
    // parameters or joints.
    b->SetBool("walking", true);
    // About 0.17 s, past the 0.1 s fade, so the copy's leg has reached the full 20 degrees.
    Step(10);
    const Transform* leg = copy->transform().Find("Leg");
    EXPECT_NEAR(AngleBetween(leg->localRotation(), Quat(1, 0, 0, 0)), 20.0f, 0.02f);
    // The original's leg stays still.
    EXPECT_EQ(figure->transform().Find("Leg")->localRotation(), Quat(1, 0, 0, 0));
}

// One way to spoil the valid description, with the end of the message that the loader must then
// give.
struct BadCase {
    const char* name;
    // Edits the JSON in place before it is loaded.
    std::function<void(nlohmann::json&)> spoil;
    const char* error; // after "scene file 'figure.json': object 'Holder/Figure': ..."
};

class AnimatorBadScenes : public AnimatorSceneTest,
                          public ::testing::WithParamInterface<BadCase> {};

TEST_P(AnimatorBadScenes, FailToLoadNamingTheField) {
    nlohmann::json a = AnimatorJson();
    GetParam().spoil(a);
    LogCapture log;
    EXPECT_FALSE(Load(a));
    // Exactly two messages in this order: the faulty field first, then the scene as a whole. An
    // extra message about the same fault would fail the test.
    EXPECT_THAT(log.Texts(LogLevel::Error),
                ElementsAre(std::string("scene file 'figure.json': object 'Holder/Figure': "
                                        "component 'Animator': ") +
                                GetParam().error,
                            "scene 'figure' failed to load"));
}

// Returns a reference into the given document, so assigning to its fields changes what will be
// loaded.
nlohmann::json& Track(nlohmann::json& a) {
    return a["states"][0]["tracks"][0];
}

// The cases sit on the edges of what is accepted. "../Other" names an existing object, but one
// outside the figure. An event at 0.5 s in a 0.5 s cycle is refused because that moment is already
// time 0 of the next cycle. A length of 0 also puts the event at 0.25 s outside the cycle, yet
// only the length is reported.
INSTANTIATE_TEST_SUITE_P(
    Animator, AnimatorBadScenes,
    ::testing::Values(
        BadCase{"NoSuchJoint", [](auto& a) { Track(a)["path"] = "Arm"; },
                "field 'states[0].tracks[0].path': no object 'Arm' below 'Figure'"},
        BadCase{"JointOutsideTheFigure", [](auto& a) { Track(a)["path"] = "../Other"; },
                "field 'states[0].tracks[0].path': no object '../Other' below 'Figure'"},
        BadCase{"UnknownProperty", [](auto& a) { Track(a)["property"] = "scale"; },
                "field 'states[0].tracks[0].property': expected \"rotation\" or \"position\", "
                "not \"scale\""},
        BadCase{"RotationWithoutAxis",
                [](auto& a) {
                    // A zero vector has no direction, so it cannot be scaled to the unit axis that
                    // a rotation needs.
                    Track(a)["axis"] = {0, 0, 0};
                },
                "field 'states[0].tracks[0].axis': a rotation needs an axis that is not zero"},
        BadCase{"ZeroHarmonic", [](auto& a) { Track(a)["harmonic"] = 0; },
                "field 'states[0].tracks[0].harmonic': must be at least 1"},
        BadCase{"MisspeltTrackField", [](auto& a) { Track(a)["amp"] = 3; },
                "field 'states[0].tracks[0].amp': unknown field"},
        BadCase{"ZeroLength", [](auto& a) { a["states"][0]["length"] = 0; },
                "field 'states[0].length': must be above 0"},
        BadCase{"LengthNotANumber", [](auto& a) { a["states"][0]["length"] = "long"; },
                "field 'states[0].length': expected a number"},
        BadCase{"NegativeFade", [](auto& a) { a["states"][0]["fade"] = -1; },
                "field 'states[0].fade': must not be negative"},
        BadCase{"UndeclaredParameter", [](auto& a) { a["states"][0]["parameter"] = "running"; },
                "field 'states[0].parameter': no parameter 'running'"},
        BadCase{"EventAtTheEndOfTheCycle",
                [](auto& a) { a["states"][0]["events"][0]["time"] = 0.5; },
                "field 'states[0].events[0].time': must lie within the cycle, from 0 to below "
                "0.5"},
        BadCase{"EventWithoutName", [](auto& a) { a["states"][0]["events"][0]["name"] = ""; },
                "field 'states[0].events[0].name': must not be empty"}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace qv
