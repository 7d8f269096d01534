/*
 * Checks how a platform moves between its stops: stepping with wrap-around, taking its tiles out
 * of the grid during a move, chained triggers, and restoring recorded states. A test builds a
 * platform, activates it so that it snaps to stop zero and collects its tiles, then calls Register
 * where it needs grid lookups. Trigger changes the state at once, while position and tiles follow
 * as Wait and Step run the frames. Many waits therefore stop just short of a move's end or just
 * past it.
 */
#include "mechanics/MechanicsFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qv {
namespace {

using test::NearVec;
using ::testing::ElementsAre;

// Puts a camera in the scene and keeps the tiles that Platform creates, so a test can ask where a
// platform's tile has gone.
class MovementTest : public test::MechanicsTest {
protected:
    void SetUp() override {
        MechanicsTest::SetUp();
        AddCamera(test::kFlatForward);
    }

    // A platform with `count` stops one unit apart along x, carrying one tile at its origin.
    Movement* Platform(int count, float duration = 2.0f, const std::string& name = "Platform") {
        std::vector<MovementStop> stops;
        for (int i = 0; i < count; ++i) {
            // Stop i lies at x = 2i: with three stops the platform can stand at x = 0, 2 and 4,
            // which leaves an odd cell free between two stops.
            stops.push_back(Stop(Vec3(static_cast<float>(i) * 2.0f, 0, 0)));
        }
        Movement* m = AddPlatform(name, stops, duration);
        // The tile has to hang on the platform before Activate, because that is when the platform
        // collects the tiles it will carry.
        tiles_.push_back(AddChildTile(m->transform(), {0, 0, 0}));
        Activate(m);
        return m;
    }
    Tile* TileOf(size_t i) const { return tiles_.at(i); }

    std::vector<Tile*> tiles_;
};

TEST_F(MovementTest, CreationPutsThePlatformAtStopZeroAndListsItsTiles) {
    Movement* m = AddPlatform("P", {Stop({5, 0, 0}, {0, 90, 0}), Stop({0, 0, 0})});
    // The platform and its tile start away from stop zero, so only activation can bring them to
    // (5, 0, 0). The tile's cell is given in world terms: at (9, 9, 9) it sits on the platform's
    // origin and therefore ends on the origin's cell.
    m->transform().SetLocalPosition(Vec3(9, 9, 9));
    Tile* a = AddChildTile(m->transform(), {9, 9, 9});
    SceneObject* off = scene().CreateObject("Off", &m->transform());
    off->SetActive(false);
    off->AddComponent<Tile>();
    Activate(m);
    EXPECT_THAT(m->transform().localPosition(), NearVec(Vec3(5, 0, 0)));
    EXPECT_NEAR(m->transform().localEulerAngles().y, 90.0f, 1e-3f);
    ASSERT_EQ(m->childTiles.size(), 1u); // inactive tiles are not carried
    EXPECT_EQ(m->childTiles[0].get(), a);
    EXPECT_EQ(Movement::all.back(), m);
    EXPECT_EQ(World::TryGetTile(GridPos{5, 0, 0}), nullptr); // tiles register on their own
    Register();
    EXPECT_TRUE(InGrid(a, {5, 0, 0}));
}

struct StepCase {
    const char* name;
    int stops;
    // Each entry is one Trigger call; its size is the number of stops to move, its sign the way.
    std::vector<int> directions;
    int expected;
};

class MovementSteps : public MovementTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(MovementSteps, StepsWrapPastEitherEnd) {
    const StepCase& c = GetParam();
    Movement* m = Platform(c.stops);
    Register();
    for (int d : c.directions) {
        m->Trigger(d, true);
        Wait(2.1f);
    }
    EXPECT_EQ(m->GetState(), c.expected);
    EXPECT_THAT(m->transform().localPosition(),
                NearVec(Vec3(static_cast<float>(c.expected) * 2.0f, 0, 0)));
    EXPECT_TRUE(InGrid(TileOf(0), {c.expected * 2, 0, 0}));
}

// The wanted stop is the sum of the steps wrapped into 0 to stops - 1. Four steps forward over
// three stops give 4 - 3 = 1; four back give -4 + 6 = 2, where C++'s own remainder, -4 % 3, would
// be -1.
INSTANTIATE_TEST_SUITE_P(Cases, MovementSteps,
                         ::testing::Values(StepCase{"TwoStopsForwardTwice", 2, {1, 1}, 0},
                                           StepCase{"BackFromZero", 2, {-1}, 1},
                                           StepCase{"ThreeStopsBack", 3, {-1}, 2},
                                           StepCase{"ForwardAllTheWayRound", 3, {1, 1, 1, 1}, 1},
                                           StepCase{"TwoStopsAtOnce", 3, {2}, 2},
                                           StepCase{"FartherBackThanTheList", 3, {-4}, 2}),
                         [](const auto& p) { return p.param.name; });

TEST_F(MovementTest, AMoveTakesTheTilesOutUntilItEnds) {
    Movement* m = Platform(2);
    Register();
    EXPECT_FLOAT_EQ(m->Trigger(1, true), 2.0f);
    EXPECT_EQ(m->GetState(), 1); // a snapshot now records the stop it is moving to
    EXPECT_EQ(World::TryGetTile(GridPos{0, 0, 0}), nullptr);
    Wait(1.0f);
    const float x = m->transform().localPosition().x;
    EXPECT_GT(x, 0.1f);
    EXPECT_LT(x, 1.9f);
    EXPECT_EQ(World::TryGetTile(GridPos{1, 0, 0}), nullptr);
    EXPECT_EQ(World::TryGetTile(GridPos{2, 0, 0}), nullptr);
    Wait(1.05f);
    EXPECT_THAT(m->transform().localPosition(), NearVec(Vec3(2, 0, 0)));
    EXPECT_TRUE(InGrid(TileOf(0), {2, 0, 0}));
    EXPECT_EQ(World::TryGetTile(GridPos{0, 0, 0}), nullptr);
}

TEST_F(MovementTest, TheMoveTurnsTheShortWayToTheStopsRotation) {
    // Both stops share one position, so rotation is all that changes. Going from 0 to 270 the
    // short way is a turn of -90, which ends at the same angle as +270.
    Movement* m = AddPlatform("P", {Stop({0, 0, 0}, {0, 0, 0}), Stop({0, 0, 0}, {0, 270, 0})});
    Activate(m);
    m->Trigger(1, true);
    Wait(1.0f); // half way: the short way round is -45, not 135
    EXPECT_NEAR(m->transform().localEulerAngles().y, 315.0f, 1.0f);
    Wait(1.05f);
    EXPECT_NEAR(m->transform().localEulerAngles().y, 270.0f, 1e-2f);
}

TEST_F(MovementTest, ReplayingTheCurrentStopStaysButTakesTheTilesOutAndSounds) {
    Movement* m = Platform(2);
    m->audioSource = m->gameObject()->AddComponent<AudioSource>();
    m->audioSource->clip = Clip("platform_move", 1.5f);
    Register();
    EXPECT_FLOAT_EQ(m->Trigger(0, true), 2.0f);
    EXPECT_TRUE(m->audioSource->isPlaying());
    EXPECT_EQ(m->GetState(), 0);
    // The tiles stay out for the full 2 s although nothing moves: still gone at 1.9 s, back at
    // 2.05 s.
    Wait(1.9f);
    EXPECT_EQ(World::TryGetTile(GridPos{0, 0, 0}), nullptr);
    EXPECT_THAT(m->transform().localPosition(), NearVec(Vec3(0, 0, 0)));
    Wait(0.15f);
    EXPECT_TRUE(InGrid(TileOf(0), {0, 0, 0}));
}

TEST_F(MovementTest, TheAudioSourceIsTheOneOnThePlatform) {
    Movement* m = AddPlatform("P", {Stop({0, 0, 0})});
    auto* source = m->gameObject()->AddComponent<AudioSource>();
    Activate(m);
    EXPECT_EQ(m->audioSource.get(), source);
}

TEST_F(MovementTest, ASlowerChainedPlatformSetsTheWaitAndHoldsTheTiles) {
    Movement* slow = Platform(2, 3.0f, "Slow");
    Movement* m = Platform(2, 2.0f, "Fast");
    m->chainTrigger.push_back(slow);
    Register();
    // Both start at the origin cell: the slow one's tile is not taken out by the chain.
    EXPECT_FLOAT_EQ(m->Trigger(1, true), 3.0f);
    EXPECT_EQ(slow->GetState(), 1);
    // At 2.5 s the fast platform has stood at its stop for half a second, yet its tile waits for
    // the slow one and registers only after 3 s.
    Wait(2.5f);
    EXPECT_THAT(m->transform().localPosition(), NearVec(Vec3(2, 0, 0)));
    EXPECT_FALSE(InGrid(TileOf(1), {2, 0, 0}));
    Wait(0.55f);
    EXPECT_TRUE(InGrid(TileOf(1), {2, 0, 0}));
    EXPECT_THAT(slow->transform().localPosition(), NearVec(Vec3(2, 0, 0)));
}

TEST_F(MovementTest, AChainThatLeadsBackIsRefusedInsteadOfFiringForEver) {
    Movement* a = Platform(2, 2.0f, "A");
    Movement* b = Platform(2, 1.0f, "B");
    a->chainTrigger.push_back(b);
    b->chainTrigger.push_back(a);
    LogCapture log;
    EXPECT_FLOAT_EQ(a->Trigger(1, true), 2.0f);
    EXPECT_THAT(log.Texts(LogLevel::Error), ElementsAre("chainTrigger of A leads back to itself"));
    // With two stops a second step would have taken A back to 0, so state 1 shows that it stepped
    // only once.
    EXPECT_EQ(a->GetState(), 1);
    EXPECT_EQ(b->GetState(), 1);
}

TEST_F(MovementTest, TriggeringMidMoveKillsItWithoutItsEnd) {
    Movement* m = Platform(2);
    Register();
    m->Trigger(1, true);
    Wait(1.0f);
    const Vec3 between = m->transform().localPosition();
    // The state already reads 1, so this step wraps to 0. The new move runs its full 2 s from here
    // and ends about 3 s after the first trigger.
    m->Trigger(1, true); // back to stop 0, from where it stands
    EXPECT_THAT(m->transform().localPosition(), NearVec(between));
    Step();
    EXPECT_LT(m->transform().localPosition().x, between.x);
    Wait(1.1f); // the first move would have ended here
    EXPECT_EQ(World::TryGetTile(GridPos{2, 0, 0}), nullptr);
    EXPECT_EQ(World::TryGetTile(GridPos{0, 0, 0}), nullptr);
    Wait(1.0f);
    EXPECT_THAT(m->transform().localPosition(), NearVec(Vec3(0, 0, 0)));
    EXPECT_TRUE(InGrid(TileOf(0), {0, 0, 0}));
}

TEST_F(MovementTest, AChainedRetriggerMidMoveStillBringsTheTilesBack) {
    Movement* carried = Platform(2, 2.0f, "Carried");
    // The driver's two stops are the same place, so its only effect is to fire the chain; it
    // carries no tiles.
    Movement* driver = AddPlatform("Driver", {Stop({0, 5, 0}), Stop({0, 5, 0})}, 1.0f);
    Activate(driver);
    driver->chainTrigger.push_back(carried);
    Register();
    carried->Trigger(1, true);
    Wait(1.0f);
    driver->Trigger(1, true); // fires `carried` back without taking tiles out
    // The first move was killed before it could bring the tiles back. The chained one didn't take
    // them out, but must still register them when it ends, 2 s after the driver fired.
    Wait(1.9f);
    EXPECT_EQ(World::TryGetTile(GridPos{0, 0, 0}), nullptr);
    EXPECT_EQ(World::TryGetTile(GridPos{2, 0, 0}), nullptr);
    Wait(0.15f);
    EXPECT_THAT(carried->transform().localPosition(), NearVec(Vec3(0, 0, 0)));
    EXPECT_TRUE(InGrid(TileOf(0), {0, 0, 0}));
}

TEST_F(MovementTest, SetStateJumpsAndRegistersUnlessAskedNotTo) {
    Movement* m = AddPlatform("P", {Stop({0, 0, 0}), Stop({3, 0, 0}, {0, 90, 0})});
    Tile* t = AddChildTile(m->transform(), {0, 0, 0});
    Activate(m);
    Register();
    // The tile is taken out by hand first; with true, SetState moves the platform but leaves the
    // grid alone, and the repeated call with false registers the tile.
    m->DeRegisterChildTiles();
    m->SetState(1, true);
    EXPECT_THAT(m->transform().localPosition(), NearVec(Vec3(3, 0, 0)));
    EXPECT_NEAR(m->transform().localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(World::TryGetTile(GridPos{3, 0, 0}), nullptr);
    m->SetState(1, false);
    EXPECT_TRUE(InGrid(t, {3, 0, 0}));
}

struct BadState {
    int index;
    const char* error;
};

class MovementBadStates : public MovementTest, public ::testing::WithParamInterface<BadState> {};

TEST_P(MovementBadStates, AnInvalidStopIsReportedAndChangesNothing) {
    Movement* m = AddPlatform("Lift", {Stop({0, 0, 0}), Stop({2, 0, 0}), Stop({4, 0, 0})});
    Tile* t = AddChildTile(m->transform(), {0, 0, 0});
    Activate(m);
    Register();
    // A move is under way when the bad index arrives, so the test sees that neither the target
    // stop 1 nor the running move is touched.
    m->Trigger(1, true);
    Wait(1.0f);
    const Vec3 between = m->transform().localPosition();
    LogCapture log;
    m->SetState(GetParam().index, false);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
    EXPECT_EQ(log.entries()[0].text, GetParam().error);
    EXPECT_EQ(log.entries()[0].context, "Lift (GameObject)");
    EXPECT_EQ(m->GetState(), 1);
    EXPECT_THAT(m->transform().localPosition(), NearVec(between));
    Wait(1.05f); // the move in progress goes on
    EXPECT_TRUE(InGrid(t, {2, 0, 0}));
}

// With three stops, 0 to 2 are valid: 3 is the first index past the end, 5 lies well beyond it and
// -1 just below the start.
INSTANTIATE_TEST_SUITE_P(
    Cases, MovementBadStates,
    ::testing::Values(
        BadState{5, "Tried to set invalid State 5 on object Lift which only has 3 states"},
        BadState{3, "Tried to set invalid State 3 on object Lift which only has 3 states"},
        BadState{-1, "Tried to set invalid State -1 on object Lift which only has 3 states"}));

TEST_F(MovementTest, APlatformWithoutStopsIsReportedAndNeverMoves) {
    // Capture starts before activation, because the first error comes from the platform trying to
    // go to stop 0 as it wakes; the second comes from Trigger.
    LogCapture log;
    Movement* m = AddPlatform("Empty", {});
    Activate(m);
    EXPECT_FLOAT_EQ(m->Trigger(1, true), 0.0f);
    EXPECT_THAT(log.Texts(LogLevel::Error),
                ElementsAre("Tried to set invalid State 0 on object Empty which only has 0 states",
                            "Tried to trigger object Empty which has no states"));
    EXPECT_FALSE(m->mover.IsActive());
}

TEST_F(MovementTest, ApplyStateTakesOnlyItsOwnRecord) {
    Movement* m = Platform(3);
    Register();
    m->ApplyState(Movement::MovementState(2));
    EXPECT_EQ(m->GetState(), 2);
    EXPECT_THAT(m->transform().localPosition(), NearVec(Vec3(4, 0, 0)));
    EXPECT_EQ(World::TryGetTile(GridPos{4, 0, 0}), nullptr); // the restore registers
    LogCapture log;
    m->ApplyState(TriggerPlate::TriggerPlateState(true, true));
    EXPECT_THAT(log.Texts(LogLevel::Error),
                ElementsAre("called Movement.ApplyState with state of incompatible type "
                            "TriggerPlateState"));
    EXPECT_EQ(m->GetState(), 2);
    const auto rec = m->GetRevertableState();
    ASSERT_NE(dynamic_cast<Movement::MovementState*>(rec.get()), nullptr);
    EXPECT_EQ(static_cast<Movement::MovementState*>(rec.get())->state, 2);
}

TEST_F(MovementTest, ARestoreMidMoveLeavesThePlatformAtTheRestoredStop) {
    Movement* m = Platform(3);
    Register();
    // The snapshot is taken before the trigger, so it records stop 0. Once the move has started,
    // the state would already read 1.
    World::UndoStackPush(false);
    m->Trigger(1, true);
    Wait(1.0f);
    World::UndoStackPop();
    EXPECT_EQ(m->GetState(), 0);
    EXPECT_THAT(m->transform().localPosition(), NearVec(Vec3(0, 0, 0)));
    EXPECT_TRUE(InGrid(TileOf(0), {0, 0, 0}));
    Wait(2.0f); // nothing of the killed move comes back
    EXPECT_THAT(m->transform().localPosition(), NearVec(Vec3(0, 0, 0)));
    EXPECT_TRUE(InGrid(TileOf(0), {0, 0, 0}));
    EXPECT_EQ(World::TryGetTile(GridPos{2, 0, 0}), nullptr);
}

TEST_F(MovementTest, TheDebugSwitchStepsOnceOnTheNextFrame) {
    Movement* m = Platform(3);
    Register();
    m->debug = true;
    Step();
    EXPECT_FALSE(m->debug);
    EXPECT_EQ(m->GetState(), 1);
    EXPECT_EQ(World::TryGetTile(GridPos{0, 0, 0}), nullptr);
    Step();
    EXPECT_EQ(m->GetState(), 1);
}

TEST_F(MovementTest, ResetAllStopsTakesThePresentPlacement) {
    Movement* m = Platform(2);
    m->transform().SetLocalPosition(Vec3(1, 2, 3));
    m->transform().SetLocalEulerAngles(Vec3(0, 90, 0));
    m->ResetAllStops();
    for (const MovementStop& s : m->stops) {
        EXPECT_THAT(s.position, NearVec(Vec3(1, 2, 3)));
        EXPECT_THAT(s.rotation, NearVec(Vec3(0, 90, 0)));
    }
}

TEST_F(MovementTest, ADestroyedPlatformLeavesTheList) {
    Movement* m = Platform(2);
    // Destroying it in mid-move also covers what the running move does once its platform is gone.
    m->Trigger(1, true);
    Destroy(m->gameObject());
    Step();
    // m is only compared here, not dereferenced, since the object may no longer exist.
    EXPECT_EQ(std::count(Movement::all.begin(), Movement::all.end(), m), 0);
    Wait(2.5f); // its move ends with it
}

} // namespace
} // namespace qv
