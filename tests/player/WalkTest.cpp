/*
 * Sends the player across small tile levels with Player::MoveTo and checks where it stands, which
 * tile hooks ran and in what order, how deep the undo stack grew and which input mode is set. A
 * test first builds its level, directly or through a fixture's builder, which sets player_ and
 * registers the tiles; MoveTo comes after that. Time passes only through Step, Wait and Settle, so
 * a check made right after MoveTo sees what the call did by itself.
 */
#include "app/Modules.h"
#include "platform/anim/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneLoader.h"
#include "player/PlayerAnimation.h"
#include "player/WalkFixture.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using test::HookTile;
using test::kFlatForward;
using test::kIsoForward;
using test::Near;

// Row is called by the tests and not from SetUp, because the stair test and the derived fixtures
// build other levels. Until a level is built player_ is null, and At and Settle dereference it.
class WalkTest : public test::WalkFixture {
protected:
    // Three tiles in a row along x, the player on the first, a camera looking along z.
    void Row() {
        AddCamera(kFlatForward);
        a_ = Box({0, 0, 0}, "A");
        b_ = Box({1, 0, 0}, "B");
        c_ = Box({2, 0, 0}, "C");
        player_ = AddPlayer({0, 0, 0});
        Register();
    }
    HookTile* a_ = nullptr;
    HookTile* b_ = nullptr;
    HookTile* c_ = nullptr;
};

TEST_F(WalkTest, AWalkRunsExitAndEntryHooksStepByStepAndArrives) {
    Row();
    player_->MoveTo(c_, nullptr);
    EXPECT_EQ(player_->currentTarget.get(), c_);
    EXPECT_EQ(World::undoStack.size(), 1u); // the start of the walk
    Wait(0.3f);                             // one unit
    EXPECT_NEAR(At().x, 1.0f, 0.07f);
    ASSERT_GE(trace_.size(), 2u);
    EXPECT_EQ(trace_[1], "enter B");
    Settle();
    EXPECT_TRUE(Near(At(), Above(c_)));
    EXPECT_EQ(trace_, (std::vector<std::string>{"exit A", "enter B", "exit B", "enter C"}));
    EXPECT_EQ(player_->currentTarget.get(), nullptr);
    EXPECT_EQ(World::undoStack.size(), 1u); // no callback, no snapshot on arrival
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);
}

TEST_F(WalkTest, StepsTakePointThreeSecondsPerUnit) {
    Row();
    player_->MoveTo(c_, nullptr);
    // 0.55 s at 0.3 s a unit is about 1.83 units, short of the 1.9 checked. The full two units
    // take 0.6 s, and two more frames absorb rounding at the step ends.
    Wait(0.55f);
    EXPECT_LT(At().x, 1.9f);
    Wait(0.05f);
    Step(2);
    EXPECT_TRUE(Near(At(), Above(c_)));
}

TEST_F(WalkTest, ArrivalCallbackRunsOnceAfterItsOwnSnapshot) {
    Row();
    std::vector<size_t> depthAtCallback;
    player_->MoveTo(c_, [&] { depthAtCallback.push_back(World::undoStack.size()); });
    Settle();
    // One entry means one run, and its value 2 is the snapshot of the walk's start plus the one
    // pushed before the callback was called.
    EXPECT_EQ(depthAtCallback, (std::vector<size_t>{2}));
    EXPECT_FALSE(player_->onMoveEnd);
}

// Without a callback the undo stack stays untouched. A given callback runs inside MoveTo, since no
// frame passes before the check, and one snapshot is pushed although no step starts.
TEST_F(WalkTest, TappingTheOwnTileRunsOnlyAGivenCallback) {
    Row();
    player_->MoveTo(a_, nullptr);
    EXPECT_TRUE(World::undoStack.empty());
    int runs = 0;
    player_->MoveTo(a_, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(World::undoStack.size(), 1u);
    EXPECT_FALSE(player_->mover.IsActive());
}

TEST_F(WalkTest, UnreachableDestinationStillRunsTheCallback) {
    Row();
    HookTile* island = Box({5, 0, 0}, "Island");
    Register();
    int runs = 0;
    player_->MoveTo(island, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(World::undoStack.size(), 1u);
    EXPECT_TRUE(log_.Contains("No path found."));
}

TEST_F(WalkTest, TappingTheDestinationAgainOnlyReplacesTheCallback) {
    Row();
    int first = 0;
    int second = 0;
    player_->MoveTo(c_, [&] { ++first; });
    Step(3);
    player_->MoveTo(c_, [&] { ++second; });
    EXPECT_EQ(World::undoStack.size(), 1u); // the walk goes on, no new start
    Settle();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // A tap without a callback cancels a pending one.
    player_->MoveTo(a_, [&] { ++first; });
    Step(3);
    player_->MoveTo(a_, nullptr);
    Settle();
    EXPECT_EQ(first, 0);
    EXPECT_TRUE(Near(At(), Above(a_)));
}

TEST_F(WalkTest, ANewTapDuringAStepStartsFromTheInBetweenPlace) {
    Row();
    player_->MoveTo(c_, nullptr);
    Wait(0.2f); // two thirds of the first step
    const Vec3 between = At();
    // Past the middle of the step B is the nearest cell, which decides where the new path begins.
    // There is no "enter B" in the trace below because the killed step never arrived.
    ASSERT_GT(between.x, 0.5f);
    player_->MoveTo(a_, nullptr);
    // The running step was killed: the new one starts from here, back towards A.
    EXPECT_TRUE(Near(At(), between));
    EXPECT_EQ(World::undoStack.size(), 2u);
    Step();
    EXPECT_LT(At().x, between.x);
    Settle();
    EXPECT_TRUE(Near(At(), Above(a_)));
    // The new path began at B, the cell nearest to the player: its exit ran again.
    EXPECT_EQ(trace_, (std::vector<std::string>{"exit A", "exit B", "enter A"}));
}

TEST_F(WalkTest, NextAndPreviousTileOnlyWhileAStepRuns) {
    Row();
    EXPECT_EQ(player_->NextTile(), nullptr);
    player_->MoveTo(b_, nullptr);
    Step();
    EXPECT_EQ(player_->NextTile(), b_);
    EXPECT_EQ(player_->PreviousTile(), a_);
    Settle();
    EXPECT_EQ(player_->NextTile(), nullptr);
    EXPECT_EQ(player_->PreviousTile(), nullptr);
}

struct HoldCase {
    const char* name;
    float hold;
    bool holds;
};

class HoldTest : public WalkTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(HoldTest, OnlyAnEntryValueAboveTwoTenthsHoldsThePlayer) {
    Row();
    b_->hold = GetParam().hold;
    player_->MoveTo(c_, nullptr);
    Wait(0.3f);
    Step(2);
    if (!GetParam().holds) {
        Settle();
        EXPECT_TRUE(Near(At(), Above(c_)));
        return;
    }
    EXPECT_TRUE(Near(At(), Above(b_)));
    // Being a child of the tile is what lets the player ride along if the tile moves; the parent
    // is dropped again when the hold ends.
    EXPECT_EQ(player_->transform().parent(), &b_->transform());
    EXPECT_EQ(InputManager::GetMode(), InputManager::NO_PLAYER_MOVEMENT);
    EXPECT_EQ(player_->currentTarget.get(), nullptr);
    EXPECT_EQ(player_->path.size(), 1u); // the rest waits for the next tap
    // The mover stays active during a hold, so Settle waits it out as well; without another tap
    // the player then stays on B.
    Settle();
    EXPECT_EQ(player_->transform().parent(), nullptr);
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);
    EXPECT_TRUE(Near(At(), Above(b_)));
    EXPECT_FALSE(player_->dead);
}

INSTANTIATE_TEST_SUITE_P(Values, HoldTest,
                         ::testing::Values(HoldCase{"zero", 0.0f, false},
                                           HoldCase{"exactly_two_tenths", 0.2f, false},
                                           HoldCase{"just_above", 0.21f, true},
                                           HoldCase{"a_plate", 0.5f, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(WalkTest, AMovingTileCarriesThePlayerForThreeSecondsAndRefusesTaps) {
    Row();
    b_->hold = 3.0f;
    // The tile gives up its cell before it moves and registers at the new place when the move
    // completes. The inner lambda holds a reference to the tile, so the tile has to outlive the
    // three-second tween.
    b_->onEnter = [](HookTile& t) {
        t.DeRegister();
        Tween::Play(Tween::Move(t.transform(), Vec3(1, 0, 3), 3.0f).SetEase(Ease::Linear))
            .OnComplete([&t] { t.RegisterPosition(); });
    };
    player_->MoveTo(b_, nullptr);
    Wait(0.3f);
    Step();
    Wait(1.5f);
    EXPECT_GT(At().z, 1.0f); // riding along
    EXPECT_TRUE(Near(At(), Above(b_)));
    player_->MoveTo(a_, nullptr); // refused while held
    EXPECT_EQ(World::undoStack.size(), 1u);
    EXPECT_FALSE(InputManager::MayNavigate());
    Settle();
    EXPECT_TRUE(Near(At(), Vec3(1, 1, 3)));
    EXPECT_EQ(player_->transform().parent(), nullptr);
    EXPECT_TRUE(InputManager::MayNavigate());
    EXPECT_FALSE(player_->dead);
    EXPECT_FALSE(log_.Contains("We are inside another object"));
}

TEST_F(WalkTest, StopWalkingAtTheNextTileOrAtOnce) {
    Row();
    player_->MoveTo(c_, nullptr);
    // With false the running step is finished: the player ends on B, not C, and the flag is clear
    // afterwards. With true, further down, it stops between the tiles.
    player_->StopWalking(false);
    Settle();
    EXPECT_TRUE(Near(At(), Above(b_)));
    EXPECT_FALSE(player_->stopOnNextTile);

    // The walk is over, so the same destination can be asked for again.
    player_->MoveTo(c_, nullptr);
    Step(3);
    player_->StopWalking(true);
    const Vec3 stopped = At();
    Step(5);
    EXPECT_TRUE(Near(At(), stopped));
    player_->MoveTo(c_, nullptr);
    Settle();
    EXPECT_TRUE(Near(At(), Above(c_)));
}

TEST_F(WalkTest, GetIntermediateDipsOntoAndBulgesOffStairs) {
    Row();
    const Vec3 low(0, 1, 0);
    const Vec3 high(1, 1.55f, 0);
    const Vec3 plain = (low + high) / 2.0f;
    // Here plain is (0.5, 1.275, 0), so the dip lies at y = 1.025 and the bulge at 1.525. A path
    // rising onto a stair or descending from one dips, the other two changes bulge, and equal
    // flags leave the midpoint alone.
    const Vec3 dip = plain - Vec3(0, 0.25f, 0);
    const Vec3 bulge = plain + Vec3(0, 0.25f, 0);
    struct Case {
        Vec3 from, to;
        bool onStairs, toStairs;
        Vec3 mid;
    } cases[] = {
        {low, high, false, true, dip},                    // up onto a stair
        {high, low, true, false, dip},                    // down off a stair
        {low, high, true, false, bulge},                  // up off a stair
        {high, low, false, true, bulge},                  // down onto a stair
        {low, high, true, true, plain},                   // along the stair
        {low, high, false, false, plain},                 // no stair
        {low, low, false, true, low + Vec3(0, 0.25f, 0)}, // level counts as not rising
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(player_->GetIntermediate(c.from, c.to, c.onStairs, c.toStairs), c.mid))
            << c.onStairs << c.toStairs;
    }
}

TEST_F(WalkTest, StairsAreWalkedAtPointFiftyFiveAndRestoredAtPointFiftyOne) {
    AddCamera(kFlatForward);
    HookTile* low = Box({0, 0, 0}, "Low");
    Stairs* stair = Stair({1, 1, 0}, Vec3(1, 0, 0)); // lower cell (1, 0, 0)
    HookTile* high = Box({2, 1, 0}, "High");
    player_ = AddPlayer({0, 0, 0});
    Register();
    player_->MoveTo(stair, nullptr);
    Step();
    Wait(0.15f);
    // The step is slightly past its half. On a straight line from 1 to 1.55 the height would
    // already be near 1.3, so staying below 1.1 shows the dip.
    EXPECT_LT(At().y, 1.1f); // the step dips onto the slope
    Settle();
    EXPECT_TRUE(Near(At(), Above(stair, 0.55f)));
    player_->MoveTo(high, nullptr);
    Settle();
    EXPECT_TRUE(Near(At(), Above(high)));
    // Two walks were started, so two snapshots are stacked: the first Undo returns to the stair,
    // the second to Low. The stair restores at 0.51 above its centre, not at the 0.55 used for
    // walking.
    World::Undo();
    EXPECT_TRUE(Near(At(), Above(stair, 0.51f)));
    World::Undo();
    EXPECT_TRUE(Near(At(), Above(low)));
}

TEST_F(WalkTest, MidStepSnapshotsRecordTheTileBeingLeftOnlyWhenAskedTo) {
    Row();
    player_->MoveTo(c_, nullptr);
    Wait(0.2f); // nearer to B than to A
    const auto nearest =
        std::dynamic_pointer_cast<Player::PlayerState>(player_->GetRevertableState());
    // A static flag, so it is set for this one snapshot and cleared at once; left on, it would
    // carry over into later tests.
    World::offgridPush = true;
    const auto leaving =
        std::dynamic_pointer_cast<Player::PlayerState>(player_->GetRevertableState());
    World::offgridPush = false;
    ASSERT_TRUE(nearest && leaving);
    EXPECT_TRUE(Near(nearest->position, Above(b_)));
    EXPECT_TRUE(Near(leaving->position, Above(a_)));
}

TEST_F(WalkTest, RestoreEndsEverythingInProgress) {
    Row();
    b_->hold = 2.0f;
    player_->MoveTo(c_, nullptr);
    Wait(0.4f); // held on B
    ASSERT_EQ(player_->transform().parent(), &b_->transform());
    player_->dead = true;
    World::Undo();
    EXPECT_TRUE(Near(At(), Above(a_)));
    EXPECT_EQ(player_->transform().parent(), nullptr);
    EXPECT_TRUE(player_->path.empty());
    EXPECT_FALSE(player_->mover.IsActive());
    EXPECT_FALSE(player_->dead);
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);
    // About 1.9 s of the hold were left at the undo, so a completion still pending would have come
    // due within this wait.
    Wait(2.5f);
    EXPECT_TRUE(Near(At(), Above(a_))); // the hold's end does not come back
}

TEST_F(WalkTest, ARecordOfAnotherTypeIsRefusedByName) {
    Row();
    struct Foreign : RevertableState {
        std::string TypeName() const override { return "MovementState"; }
        std::string Key() const override { return {}; }
    };
    player_->ApplyState(Foreign{});
    EXPECT_EQ(log_.Texts(LogLevel::Error),
              (std::vector<std::string>{
                  "called Player.ApplyState with state of incompatible type MovementState"}));
    EXPECT_TRUE(Near(At(), Above(a_)));
}

// Line-of-sight steps in the isometric view, whose step is (1, -1, 1): A at the origin and
// Far one step along the line of sight from A's +x neighbour look adjacent on screen.
class SightStepTest : public WalkTest {
protected:
    // Near is next to Other, and the link between Near and Far runs along the line of sight. The
    // start cell picks the direction of that step: from Near it leads away from the camera, from
    // Far towards it.
    void Build(GridPos start) {
        IsoCamera();
        near_ = Box({0, 0, 0}, "Near");
        far_ = Box({2, -1, 1}, "Far");
        other_ = Box({-1, 0, 0}, "Other");
        player_ = AddPlayer(start);
        Register();
    }
    HookTile* near_ = nullptr;
    HookTile* far_ = nullptr;
    HookTile* other_ = nullptr;
};

TEST_F(SightStepTest, AwayFromTheCameraWalksFirstAndJumpsLast) {
    Build({0, 0, 0});
    player_->MoveTo(far_, nullptr);
    EXPECT_EQ(InputManager::GetMode(), InputManager::UI_ONLY);
    EXPECT_EQ(trace_, (std::vector<std::string>{"exit Near"}));
    Wait(0.15f);
    // Walking in the picture: towards (1, 1, 0), the spot in front of Far's top.
    EXPECT_NEAR(At().y, 1.0f, 1e-4f);
    EXPECT_GT(At().x, 0.3f);
    EXPECT_LT(At().x, 1.0f);
    Settle();
    // The final jump adds the view step (1, -1, 1) to the spot (1, 1, 0) and gives (2, 0, 1), one
    // unit above Far.
    EXPECT_TRUE(Near(At(), Above(far_)));
    EXPECT_EQ(trace_, (std::vector<std::string>{"exit Near", "enter Far"}));
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);
}

TEST_F(SightStepTest, TowardsTheCameraJumpsFirstAndWalksLast) {
    Build({2, -1, 1});
    player_->MoveTo(near_, nullptr);
    // The start (2, 0, 1) minus the view step (1, -1, 1) is (1, 1, 0), the same point on screen;
    // from there one unit of ordinary walking is left to (0, 1, 0).
    EXPECT_TRUE(Near(At(), Vec3(1, 1, 0))); // moved along the line of sight at once
    EXPECT_EQ(InputManager::GetMode(), InputManager::UI_ONLY);
    Settle();
    EXPECT_TRUE(Near(At(), Above(near_)));
    EXPECT_EQ(trace_, (std::vector<std::string>{"exit Far", "enter Near"}));
}

TEST_F(SightStepTest, TapsAreRefusedDuringTheStep) {
    Build({0, 0, 0});
    player_->MoveTo(far_, nullptr);
    Step(3);
    // Other is a neighbour of Near, so the refusal comes from the step in progress and not from a
    // missing path. If the callback were stored, it would run at the arrival and fail the test.
    player_->MoveTo(other_, [] { FAIL() << "a refused tap keeps no callback"; });
    EXPECT_EQ(player_->currentTarget.get(), far_);
    EXPECT_EQ(World::undoStack.size(), 1u);
    Settle();
    EXPECT_TRUE(Near(At(), Above(far_)));
}

TEST_F(SightStepTest, AVanishedConnectionEndsTheWalkSilently) {
    Build({-1, 0, 0});
    int runs = 0;
    player_->MoveTo(far_, [&] { ++runs; });
    ASSERT_EQ(player_->path.size(), 1u); // Near, then Far
    // Turn the view away from the diagonal during the first step: Far no longer sees Near.
    Camera::main()->transform().SetRotation(LookRotation(kFlatForward, Vec3(0, 1, 0)));
    log_.Clear();
    // The link from Near to Far has to hold when the second step is due; having been found when
    // the path was made is not enough.
    Settle();
    EXPECT_TRUE(Near(At(), Above(near_)));
    EXPECT_EQ(player_->currentTarget.get(), nullptr);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(player_->onMoveEnd); // left for the next walk to replace
    EXPECT_TRUE(log_.Texts().empty());
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);
    EXPECT_EQ(trace_, (std::vector<std::string>{"exit Other", "enter Near"}));
}

// The level's figure from its template, with the player's controller on it as in the levels.
class FigureWalkTest : public WalkTest {
protected:
    void BuildWithFigure() {
        // Component types must be registered before the template is instantiated. The controller
        // is added afterwards, on the same object as the Animator that the test watches.
        RegisterModules();
        AddCamera(kIsoForward)->transform().SetPosition(Vec3(-10, 10, -10));
        a_ = Box({0, 0, 0}, "A");
        b_ = Box({1, 0, 0}, "B");
        SceneObject* figure = SceneLoader::Instantiate(scene(), "PlayerFigure");
        ASSERT_TRUE(figure);
        figure->transform().SetPosition(Vec3(0, 1, 0));
        player_ = figure->AddComponent<Player>();
        Register();
        anim_ = figure->GetComponent<Animator>();
        ASSERT_TRUE(anim_);
    }
    Animator* anim_ = nullptr;
};

TEST_F(FigureWalkTest, TheWalkCycleRunsDuringStepsAndTheDeathEffectAtTheFallsStart) {
    BuildWithFigure();
    player_->MoveTo(b_, nullptr);
    Step(3);
    EXPECT_TRUE(anim_->GetBool("walking"));
    Settle();
    EXPECT_FALSE(anim_->GetBool("walking"));
    // Facing against the way it went, along -x.
    EXPECT_TRUE(Near(player_->transform().forward(), Vec3(-1, 0, 0), 1e-3f));

    // Both tiles are switched off so that the rays of the fall find no box under the player. The
    // burst has to be playing already when TryFall returns, with no frame in between.
    b_->DeRegister();
    b_->gameObject()->SetActive(false);
    a_->gameObject()->SetActive(false);
    player_->TryFall();
    ASSERT_TRUE(player_->pa);
    ASSERT_TRUE(player_->pa->concentricParticleSystem);
    EXPECT_TRUE(player_->pa->concentricParticleSystem->isPlaying());
}

} // namespace
} // namespace qv
