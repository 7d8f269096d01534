/*
 * Checks the history behind undo, redo and reset, and its effects on input mode, time scale, step
 * count and buttons. Counter stands in for a level object: it enrols with World, hands out its
 * number as a record and takes it back through ApplyState. Walk pushes the present and then
 * changes the number, so after Walk(1) and Walk(2) the undo stack holds 0 and 1 while the counter
 * shows 2. The stacks and the input mode are static, so tests read them directly after each call.
 */
#include "input/InputManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "player/Player.h"
#include "support/EngineFixture.h"
#include "tracking/Tracking.h"
#include "world/ResetButton.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// A revertable with one number: enough to see which snapshot was applied.
class Counter : public Component, public IRevertable {
    QV_COMPONENT(Counter)
public:
    struct State : RevertableState {
        int value;
        explicit State(int v) : value(v) {}
        std::string TypeName() const override { return "Counter.State"; }
        std::string Key() const override { return std::to_string(value); }
    };
    // A record of a type Counter doesn't accept, used to provoke the mismatch error.
    struct Other : RevertableState {
        std::string TypeName() const override { return "Other"; }
        std::string Key() const override { return {}; }
    };
    int value = 0;
    // Stays null except in the test that checks the order of a restore. The vector belongs to that
    // test.
    std::vector<std::string>* trace = nullptr;

    void ApplyState(const RevertableState& s) override {
        // A record of another type gives null here, and the value stays as it was.
        if (const State* st = StateAs<State>(s, "Counter")) {
            value = st->value;
            if (trace) {
                trace->push_back("apply " + std::to_string(value));
            }
        }
    }
    std::shared_ptr<RevertableState> GetRevertableState() override {
        // Makes a new record on each call, so later changes to value can't alter one already on a
        // stack.
        return std::make_shared<State>(value);
    }
    Object* revertableObject() override { return this; }

protected:
    // Enrolling here means that creating the component is enough for its number to be part of
    // later snapshots.
    void Awake() override { World::AddRevertable(this); }
};

class UndoTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        InputManager::BlockAllFor(-1.0f);
        scene().CreateObject("World")->AddComponent<World>();
        scene().CreateObject("InputManager")->AddComponent<InputManager>();
        // Step counts are compared with exact numbers, so the run is reset before a test pushes
        // anything.
        Tracking::ResetRun();
        tracking_ = scene().CreateObject("Tracking")->AddComponent<Tracking>();
        player_ = scene().CreateObject("Player")->AddComponent<Player>();
        counter_ = scene().CreateObject("Counter")->AddComponent<Counter>();
    }
    // A "walk": the present goes on the undo stack, then the level changes.
    void Walk(int newValue) {
        World::UndoStackPush(false);
        counter_->value = newValue;
    }

    Counter* counter_ = nullptr;
    Player* player_ = nullptr;
    Tracking* tracking_ = nullptr;
    // As a member it captures for the whole test, so messages from any step can be checked at the
    // end.
    LogCapture log_;
};

TEST_F(UndoTest, UndoThenANewWalkEmptiesRedo) {
    Walk(1);
    Walk(2);
    World::Undo();
    EXPECT_EQ(counter_->value, 1);
    EXPECT_EQ(World::redoStack.size(), 1u);
    // The undo left 2 on the redo stack. A new walk starts another future, so that record must go.
    Walk(5);
    EXPECT_TRUE(World::redoStack.empty());
    // Three walks give 3. The undo in between took no step back.
    EXPECT_EQ(tracking_->GetCurrentRating().steps, 3); // every push is a step
}

TEST_F(UndoTest, RedoGoesForwardWithoutCountingAStep) {
    Walk(1);
    World::Undo();
    EXPECT_EQ(counter_->value, 0);
    World::Redo();
    EXPECT_EQ(counter_->value, 1);
    // Redo put the present 0 back on the undo stack, so the stack grows as in a walk but the step
    // count stays at 1.
    EXPECT_EQ(World::undoStack.size(), 1u);
    EXPECT_TRUE(World::redoStack.empty());
    EXPECT_EQ(tracking_->GetCurrentRating().steps, 1);
}

TEST_F(UndoTest, ResetAfterThreeWalksAndUndoOfTheReset) {
    Walk(1);
    Walk(2);
    Walk(3);
    // Before this call the undo stack holds 0, 1, 2 and the counter shows 3. The reset pushes the
    // 3 and applies the oldest record, 0.
    World::ResetButton();
    EXPECT_EQ(counter_->value, 0);
    EXPECT_EQ(World::undoStack.size(), 4u); // the reset itself can be undone
    World::Undo();
    EXPECT_EQ(counter_->value, 3);
    World::Undo();
    EXPECT_EQ(counter_->value, 2);
    // The two undos moved 0 and then 3 to the redo stack.
    EXPECT_EQ(World::redoStack.size(), 2u);
}

TEST_F(UndoTest, ResetWhileDeadPushesNothing) {
    Walk(1);
    player_->dead = true;
    World::Reset();
    EXPECT_EQ(counter_->value, 0);
    // The one record from Walk(1) is still there: a reset applies the oldest record without taking
    // it off, and the dead state wasn't added.
    EXPECT_EQ(World::undoStack.size(), 1u);
}

TEST_F(UndoTest, UndoWhileNavigationIsHeldKeepsNothingForRedo) {
    Walk(1);
    Walk(2);
    InputManager::SetMode(InputManager::NO_PLAYER_MOVEMENT); // a plate holds the player
    World::Undo();
    EXPECT_EQ(counter_->value, 1);
    // The 2 that the undo replaced is dropped, because the player was held at that moment.
    EXPECT_TRUE(World::redoStack.empty());
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION); // a restore frees input
}

TEST_F(UndoTest, RedoFollowsTheUiPermissionButAnEmptyStackStillLogs) {
    Walk(1);
    World::Undo();
    InputManager::SetMode(InputManager::NO_INTERACTION);
    World::Redo();
    EXPECT_EQ(counter_->value, 0);
    // The refused redo leaves its record in place, so it can still be applied once the UI is
    // permitted again.
    EXPECT_EQ(World::redoStack.size(), 1u);
    InputManager::PushMode(InputManager::MENU); // the menu keeps the UI bit
    World::Redo();
    EXPECT_EQ(counter_->value, 1);
    World::Redo();
    // Exactly one message is expected, so the redo refused for lack of permission must not have
    // logged one.
    EXPECT_EQ(log_.Texts(LogLevel::Error),
              (std::vector<std::string>{"Redo called on empty redo stack."}));
}

TEST_F(UndoTest, UndoRedoAndResetFromTheOpenMenuLeaveTheLevelFrozen) {
    const std::vector<void (*)()> restores = {World::Undo, World::Redo, World::ResetButton};
    for (size_t i = 0; i < restores.size(); ++i) {
        Walk(1);
        if (i == 1) {
            // Walk(1) has just emptied the redo stack, so Redo needs this undo to have something
            // to apply.
            World::Undo(); // something to redo
        }
        InputManager::SetMode(InputManager::NO_PLAYER_MOVEMENT); // the goal holds the player
        InputManager::PushMode(InputManager::MENU);
        restores[i]();
        // The restore must free the mode underneath and leave the menu on top. Only after PopMode
        // does the freed mode show and time run again.
        EXPECT_EQ(InputManager::GetMode(), InputManager::MENU) << i;
        EXPECT_EQ(Time::timeScale(), 0.0f) << i;
        EXPECT_FALSE(InputManager::MayNavigate()) << i;
        InputManager::PopMode(); // the menu closes
        EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION) << i;
        EXPECT_EQ(Time::timeScale(), 1.0f) << i;
    }
}

TEST_F(UndoTest, EmptyStacksAreRefusedWithTheirMessages) {
    World::UndoStackPop();
    World::Reset();
    World::Redo();
    EXPECT_EQ(log_.Texts(LogLevel::Error),
              (std::vector<std::string>{"Undo called on empty undo stack.",
                                        "Reset called on empty undo stack.",
                                        "Redo called on empty redo stack."}));
}

TEST_F(UndoTest, AMismatchedRecordIsIgnoredWithAnError) {
    counter_->value = 4;
    // Called directly instead of through a restore, so the error can come only from the record's
    // type.
    counter_->ApplyState(Counter::Other());
    EXPECT_EQ(counter_->value, 4);
    EXPECT_TRUE(log_.Contains("called Counter.ApplyState with state of incompatible type Other"));
}

TEST_F(UndoTest, RestoreTakesMoversOutOfTheGridAroundTheRecords) {
    std::vector<std::string> trace;
    counter_->trace = &trace;
    World::SetRestoreHooks("platforms", {[&] { trace.push_back("platforms out"); },
                                         [&] { trace.push_back("platforms in"); },
                                         [&] { trace.push_back("mark cancelled"); }});
    World::SetRestoreHooks("blocks", {[&] { trace.push_back("blocks out"); },
                                      [&] { trace.push_back("blocks in"); }, nullptr});
    Walk(7);
    // Each phase finishes for both sets of hooks before the next begins: everything out, records
    // applied, everything back in, then the last hook. A set may leave that last hook null, as the
    // blocks do.
    World::Undo();
    EXPECT_EQ(trace, (std::vector<std::string>{"platforms out", "blocks out", "apply 0",
                                               "platforms in", "blocks in", "mark cancelled"}));
    // The hooks capture the local trace by reference, so they are replaced with empty ones before
    // it goes out of scope.
    World::SetRestoreHooks("platforms", {});
    World::SetRestoreHooks("blocks", {});
}

TEST_F(UndoTest, ADestroyedRevertableIsSkipped) {
    Walk(1);
    // Counted while the counter still exists, to show below that new snapshots leave it out once
    // it is gone.
    const size_t listed = World::GetCurrentState().size();
    Destroy(counter_->gameObject());
    // Lets the requested destruction take effect before the undo. The record from Walk(1) still
    // refers to the counter.
    Step();
    World::Undo(); // must not touch the destroyed counter
    EXPECT_EQ(log_.Count(LogLevel::Error), 0);
    EXPECT_EQ(World::GetCurrentState().size(), listed - 1);
}

TEST_F(UndoTest, ButtonsShowOnlyWithTheirHistoryAndKeysWork) {
    SceneObject* ui = scene().CreateObject("Buttons");
    // Puts the Image on the same object as the Button, because the checks below expect both to be
    // switched together.
    auto make = [&](const char* name) {
        SceneObject* o = scene().CreateObject(name, &ui->transform());
        o->AddComponent<Image>();
        return o->AddComponent<Button>();
    };
    Button* undo = make("Undo");
    Button* redo = make("Redo");
    Button* reset = make("Reset");
    // Switched off while the component is added and wired, so it first becomes active with all
    // three buttons assigned.
    ui->SetActive(false);
    auto* rb = ui->AddComponent<ResetButton>();
    rb->btnUndo = undo;
    rb->btnRedo = redo;
    rb->btnReset = reset;
    ui->SetActive(true);
    Step();
    EXPECT_FALSE(undo->enabled());
    EXPECT_FALSE(undo->GetComponent<Image>()->enabled());
    EXPECT_FALSE(reset->enabled());
    Walk(1);
    // A change in the stacks reaches the buttons only when a frame runs, hence a Step before each
    // check of their state.
    Step();
    EXPECT_TRUE(undo->enabled());
    EXPECT_TRUE(reset->GetComponent<Image>()->enabled());
    EXPECT_FALSE(redo->enabled());
    undo->onClick.Invoke();
    EXPECT_EQ(counter_->value, 0);
    Step();
    EXPECT_TRUE(redo->enabled());
    // Opens a new input frame, so the key counts as pressed in the step that follows. R redoes,
    // which brings the 1 back.
    Input::BeginFrame();
    Input::InjectKey(Key::R, true);
    Step();
    EXPECT_EQ(counter_->value, 1);
    Input::BeginFrame();
    // R is released in the same frame that presses E, so this step sees only the undo key and the
    // counter returns to 0.
    Input::InjectKey(Key::R, false);
    Input::InjectKey(Key::E, true);
    Step();
    EXPECT_EQ(counter_->value, 0);
}

} // namespace
} // namespace qv
