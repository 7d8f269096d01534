// Kill, complete, callbacks that kill or replace their own sequence, loops, pausing, time modes
// and the manager's life with the engine.
#include "TweenFixture.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// Drives sequences frame by frame and checks what survives a kill, a completion, a pause or a
// change of engine. Most tests build a sequence, advance the clock with Step or Wait, then compare
// the recorded labels and the x of one moved object. The labels come from Mark and Record in the
// base fixture and stay in firing order, so they show both which callbacks ran and which were
// skipped. The time scale, the default time mode and the live count are static state, reached
// without an engine object.
class SequenceControlTest : public TweenTest {
protected:
    void SetUp() override {
        TweenTest::SetUp();
        mover = scene().CreateObject("Mover");
    }
    Transform& tr() { return mover->transform(); }
    float x() const { return mover->transform().position().x; }

    // Move to x = 1 (0.5 s), callback "mid", move to x = 3 (0.5 s), callback "last".
    TweenSequence TwoMoves() {
        // Both moves are linear so that x can be computed for a given time: 2t up to 0.5 s, then 1
        // + 4(t - 0.5). At 0.25 s x is 0.5, and at 1 s it is 3.
        TweenSequence s = Tween::Sequence();
        s.Append(Tween::Move(tr(), Vec3(1, 0, 0), 0.5f).SetEase(Ease::Linear));
        s.AppendCallback(Mark("mid"));
        s.Append(Tween::Move(tr(), Vec3(3, 0, 0), 0.5f).SetEase(Ease::Linear));
        s.AppendCallback(Mark("last"));
        s.OnComplete(Mark("complete"));
        return s;
    }

    // Not owned by the fixture. It comes from the scene that SetUp used, so it must not be used
    // once a test has replaced the engine.
    SceneObject* mover = nullptr;
};

TEST_F(SequenceControlTest, CompleteWithCallbacksRunsThoseNotYetFiredInOrder) {
    TweenSequence s = TwoMoves();
    // 0.6 s lies between the callbacks at 0.5 s and 1 s, so "mid" has fired and must not fire
    // again when the sequence is completed.
    Wait(0.6f);
    ASSERT_EQ(Labels(), (std::vector<std::string>{"mid"}));
    s.Complete(true);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"mid", "last", "complete"}));
    EXPECT_FLOAT_EQ(x(), 3.0f);
    EXPECT_FALSE(s.IsActive());
    Step(5);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(SequenceControlTest, CompleteWithoutCallbacksJumpsEveryTweenToItsEndSilently) {
    // A tween that has not begun yet still ends at its end value, starting from where the
    // earlier tween left the target.
    SceneObject* other = scene().CreateObject("Other");
    TweenSequence s = TwoMoves();
    s.Append(Tween::Scale(other->transform(), 2.0f, 1.0f));
    // Stops during the first move, so the second move and the scale have not begun when Complete
    // is called.
    Step(3);
    s.Complete(false);
    EXPECT_TRUE(events.empty());
    EXPECT_FLOAT_EQ(x(), 3.0f);
    EXPECT_EQ(other->transform().localScale(), Vec3(2.0f));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceControlTest, KillStopsWhereItStandsWithoutAnyCallback) {
    TweenSequence s = TwoMoves();
    Wait(0.25f);
    const float stoppedAt = x();
    EXPECT_NEAR(stoppedAt, 0.5f, 1e-4f);
    s.Kill();
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(s.IsPlaying());
    // Runs well past the one-second schedule, so a sequence that was still alive would have moved
    // the object and fired its callbacks.
    Step(120);
    EXPECT_FLOAT_EQ(x(), stoppedAt);
    EXPECT_TRUE(events.empty());
    // Killing or completing again, or an empty handle, does nothing.
    s.Kill();
    s.Complete(true);
    TweenSequence none;
    none.Kill();
    none.Complete(true);
    EXPECT_FALSE(none.IsActive());
    EXPECT_EQ(none.Duration(), 0.0f);
    EXPECT_TRUE(events.empty());
}

TEST_F(SequenceControlTest, KillFromInsideItsOwnCallbackSkipsTheRest) {
    TweenSequence s = Tween::Sequence();
    // Both callbacks are due at time 0, in the same frame. The kill therefore has to take effect
    // between two steps of one update, not just from the next frame on.
    s.AppendCallback([&] {
        Record("first");
        s.Kill();
    });
    s.AppendCallback(Mark("second"));
    s.Append(Tween::Move(tr(), Vec3(5, 0, 0), 0.1f));
    s.OnComplete(Mark("complete"));
    Step(20);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"first"}));
    EXPECT_FLOAT_EQ(x(), 0.0f);
}

TEST_F(SequenceControlTest, CallbackCanReplaceItsOwnSequence) {
    // The actor pattern: every stage kills the running sequence and starts the next one from
    // inside the previous one's callback; the old handle is dropped while its callback runs.
    TweenSequence moverSeq;
    // Captured by reference because the lambda calls itself through this variable and shares the
    // one handle. Both must outlive the last callback.
    std::function<void(int)> stage = [&](int n) {
        // On the first call the handle is still empty, which Kill accepts. On later calls this
        // ends the sequence whose callback is running right now.
        moverSeq.Kill();
        moverSeq = Tween::Sequence();
        moverSeq.Append(Tween::Move(tr(), Vec3(static_cast<float>(n), 0, 0), 0.1f));
        // n is copied because the callback runs frames later, when the call of stage that held it
        // has returned.
        moverSeq.AppendCallback([&, n] {
            Record("stage " + std::to_string(n));
            if (n < 3) {
                stage(n + 1);
            }
        });
    };
    stage(1);
    Wait(1.0f);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"stage 1", "stage 2", "stage 3"}));
    EXPECT_FLOAT_EQ(x(), 3.0f);
    EXPECT_FALSE(moverSeq.IsActive());
    // Counts the replaced sequences too: dropping or killing a handle must not leave its sequence
    // behind in the manager.
    EXPECT_EQ(TweenManager::liveCount(), 0);
}

TEST_F(SequenceControlTest, SequenceStartedInACallbackTakesItsFirstStepNextFrame) {
    // Otherwise a callback-only chain could run without end inside one frame.
    TweenSequence next;
    TweenSequence first = Tween::Sequence();
    first.AppendCallback([&] {
        next = Tween::Sequence();
        next.AppendCallback(Mark("next"));
    });
    Step();
    // The first step ran the outer callback, which created the second sequence. Its own callback
    // is due at time 0 but still waits for the following frame.
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(next.IsActive());
    Step();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"next"}));
}

TEST_F(SequenceControlTest, CompleteFromInsideACallbackFinishesOnce) {
    TweenSequence s = TwoMoves();
    // Fires before "mid", so the nested Complete has all the other callbacks left to run. The
    // update that called it must then not run them again, which the rest of the 60 frames would
    // show.
    s.InsertCallback(0.2f, [&] { s.Complete(true); });
    Step(60);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"mid", "last", "complete"}));
    EXPECT_FLOAT_EQ(x(), 3.0f);
}

TEST_F(SequenceControlTest, CallbackAppendingToItsOwnSequenceExtendsIt) {
    TweenSequence s = Tween::Sequence();
    // At this point the sequence has no step left and would end. The append moves its end to 0.2
    // s, so it has to look for new steps after a callback before it finishes.
    s.AppendCallback([&] { s.AppendInterval(0.2f).AppendCallback(Mark("added")); });
    Step();
    EXPECT_TRUE(s.IsActive());
    Wait(0.25f);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"added"}));
    EXPECT_FALSE(s.IsActive());

    // Completing at once also reaches what callbacks append on the way.
    TweenSequence c = Tween::Sequence();
    c.AppendCallback([&] { c.AppendInterval(5.0f).AppendCallback(Mark("added on complete")); });
    // No frame has passed, so Complete itself runs the first callback, then skips the appended 5 s
    // interval and runs the callback behind it.
    c.Complete(true);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"added", "added on complete"}));
}

TEST_F(SequenceControlTest, EndlessLoopRestartsFromTheFirstRoundsStartValues) {
    // A start other than zero tells the two possible behaviours apart. Halfway through the second
    // round x is 3 if the round restarts from 2, but would be 4 if it started from where the first
    // one ended.
    tr().SetPosition(Vec3(2, 0, 0));
    TweenSequence s = Tween::Sequence();
    s.Append(Tween::Move(tr(), Vec3(4, 0, 0), 0.5f).SetEase(Ease::Linear));
    s.SetLoops(-1);
    s.OnComplete(Mark("complete"));
    Wait(0.25f);
    EXPECT_NEAR(x(), 3.0f, 1e-4f);
    Wait(0.5f); // 0.25 s into the second round
    EXPECT_NEAR(x(), 3.0f, 1e-4f);
    Wait(10.0f);
    EXPECT_TRUE(s.IsActive());
    EXPECT_TRUE(events.empty());
    // Completing an endless loop ends its current round.
    s.Complete(true);
    EXPECT_FLOAT_EQ(x(), 4.0f);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"complete"}));
}

// A round here takes no time, so endlessly many would fit into one frame. Three frames must give
// exactly three rounds.
TEST_F(SequenceControlTest, EndlessLoopOfOnlyCallbacksRunsOneRoundPerFrame) {
    TweenSequence s = Tween::Sequence();
    s.AppendCallback(Mark("round"));
    s.SetLoops(-1);
    Step(3);
    EXPECT_EQ(events.size(), 3u);
    // An endless sequence does not complete by itself, so the test ends it.
    s.Kill();
}

TEST_F(SequenceControlTest, PausedSequenceHoldsUntilPlayed) {
    TweenSequence s = TwoMoves();
    Wait(0.25f);
    s.Pause();
    EXPECT_TRUE(s.IsActive());
    EXPECT_FALSE(s.IsPlaying());
    const float held = x();
    Step(30);
    EXPECT_FLOAT_EQ(x(), held);
    s.Play();
    // The 0.25 s before the pause and these 0.25 s add up to the 0.5 s of the first move. Had the
    // paused frames counted, x would already be past 1.
    Wait(0.25f);
    EXPECT_NEAR(x(), 1.0f, 1e-4f);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"mid"}));
}

TEST_F(SequenceControlTest, UnscaledSequencesGoOnWhileGameTimeStands) {
    SceneObject* ui = scene().CreateObject("Menu");
    TweenSequence game = Tween::Play(Tween::Move(tr(), Vec3(1, 0, 0), 0.5f));
    TweenSequence menu = Tween::Play(Tween::Move(ui->transform(), Vec3(1, 0, 0), 0.5f));
    menu.SetUpdate(true);
    // Scaled time now stands still. Only the sequence switched by SetUpdate(true) can get through
    // its 0.5 s during the wait.
    Time::SetTimeScale(0.0f);
    Wait(0.6f);
    EXPECT_FLOAT_EQ(x(), 0.0f);
    EXPECT_TRUE(game.IsActive());
    EXPECT_FLOAT_EQ(ui->transform().position().x, 1.0f);
    EXPECT_FALSE(menu.IsActive());
    // The game sequence still needs its full 0.5 s, as nothing was used up while time stood.
    Time::SetTimeScale(1.0f);
    Wait(0.6f);
    EXPECT_FLOAT_EQ(x(), 1.0f);
}

TEST_F(SequenceControlTest, DefaultUnscaledAppliesToSequencesCreatedWhileItIsOn) {
    TweenManager::SetDefaultUnscaled(true);
    TweenSequence map = Tween::Sequence();
    map.AppendInterval(0.5f).AppendCallback(Mark("map"));
    // Switched off before any frame runs: the first sequence keeps the mode it was created with,
    // and the second one gets the scaled mode.
    TweenManager::SetDefaultUnscaled(false);
    TweenSequence game = Tween::Sequence();
    game.AppendInterval(0.5f).AppendCallback(Mark("game"));
    Time::SetTimeScale(0.0f);
    Wait(0.6f);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"map"}));
}

TEST_F(SequenceControlTest, LinkedOwnerDestroyedKillsTheSequence) {
    SceneObject* owner = scene().CreateObject("Owner");
    TweenSequence s = Tween::Sequence();
    s.AppendInterval(0.5f).AppendCallback(Mark("late")).SetLink(owner);
    s.OnComplete(Mark("complete"));
    Step();
    // The owner goes long before the callback at 0.5 s. No tween targets it, so the link alone
    // ties the sequence to it.
    Destroy(owner);
    Wait(1.0f);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceControlTest, BuildingOnNoSequenceOrAnEndedOneWarnsAndDoesNothing) {
    LogCapture log;
    TweenSequence none;
    none.AppendCallback(Mark("never"));
    TweenSequence ended = Tween::Sequence();
    ended.Kill();
    // Both calls in the chain warn, so Append on an ended sequence still returns something that
    // SetLoops can be called on.
    ended.Append(Tween::Move(tr(), Vec3(1, 0, 0), 0.1f)).SetLoops(2);
    Step(20);
    EXPECT_TRUE(events.empty());
    EXPECT_FLOAT_EQ(x(), 0.0f);
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>{
                  "TweenSequence.AppendCallback on a sequence that was never created",
                  "TweenSequence.Append on a sequence that has already ended",
                  "TweenSequence.SetLoops on a sequence that has already ended"}));
}

TEST_F(SequenceControlTest, InstallIsIdempotentAndANewEngineStartsClean) {
    // SetUp has already installed the manager once, so these are the second and third calls for
    // the same engine.
    TweenManager::Install(engine());
    TweenManager::Install(engine());
    TweenSequence s = Tween::Play(Tween::Move(tr(), Vec3(1, 0, 0), 1.0f).SetEase(Ease::Linear));
    Wait(0.5f);
    EXPECT_NEAR(x(), 0.5f, 1e-4f); // one update per frame, not three
    // Left on deliberately so that the check after the new install can tell whether the flag was
    // reset.
    TweenManager::SetDefaultUnscaled(true);

    // The next run (a new engine, likely at the same address) starts with no sequences.
    engine_.reset();
    engine_ = std::make_unique<Engine>(&clock_);
    TweenManager::Install(engine());
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(TweenManager::defaultUnscaled());
    EXPECT_EQ(TweenManager::liveCount(), 0);
    SceneObject* o = scene().CreateObject("Again");
    Tween::Play(Tween::Move(o->transform(), Vec3(1, 0, 0), 0.5f));
    Wait(0.6f);
    EXPECT_FLOAT_EQ(o->transform().position().x, 1.0f);
}

// Unlike SetUp, this test makes no Install call for the new engine, so creating the sequence has
// to do it. Otherwise nothing would advance the tween and x would stay 0.
TEST_F(SequenceControlTest, SequencesInstallTheManagerIntoTheCurrentEngine) {
    engine_.reset();
    engine_ = std::make_unique<Engine>(&clock_);
    SceneObject* o = scene().CreateObject("Fresh");
    Tween::Play(Tween::Move(o->transform(), Vec3(1, 0, 0), 0.5f));
    Wait(0.6f);
    EXPECT_FLOAT_EQ(o->transform().position().x, 1.0f);
}

} // namespace
} // namespace qv::test
