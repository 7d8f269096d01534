/*
 * Checks how a clicked block face becomes a push: finding where the block can go, walking the
 * player to a cell behind it, sliding the block and putting it back into the grid. A click that
 * can be carried out records a snapshot and starts the walk; arrival records another, and the
 * block then slides while input is limited. The fixtures lay out different levels, from a flat
 * floor to ones where cells adjoin only in the camera's picture, and call Register once the pieces
 * stand. The waits build on 0.3 s for a step and 1 s for a slide.
 */
#include "camera/CameraRotation.h"
#include "input/MarkerFixture.h"
#include "mechanics/MechanicsFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qv {
namespace {

using test::NearVec;
using test::ToVec3;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr GridPos kEast{1, 0, 0};
constexpr GridPos kWest{-1, 0, 0};
constexpr GridPos kUp{0, 1, 0};

class PushblockTest : public test::MechanicsTest {
protected:
    void SetUp() override {
        MechanicsTest::SetUp();
        InputManager::SetMode(InputManager::FULL_INTERACTION);
    }
    // The camera pivot with the main camera under it, looking along `forward`.
    CameraRotation* AddRig(const Vec3& forward) {
        SceneObject* pivot = scene().CreateObject("CameraPivot");
        SceneObject* cam = scene().CreateObject("Main Camera", &pivot->transform());
        cam->tag = "MainCamera";
        cam->transform().SetRotation(LookRotation(forward, Vec3(0, 1, 0)));
        cam->AddComponent<Camera>();
        return pivot->AddComponent<CameraRotation>();
    }
    void Row(GridPos from, GridPos step, int count) {
        // The count includes the starting cell: Row({-3, 0, 0}, kEast, 7) fills x = -3 to 3.
        for (int i = 0; i < count; ++i) {
            AddTile(from + i * step);
        }
    }
    static void Click(Pushblock* b, GridPos face) {
        PointerEventData e;
        Face(b, face)->OnPointerClick(e);
    }
    Player* player() const { return Player::instance.get(); }
    Camera* camera() const { return Camera::main(); }

    // The flat level: a floor from x = -3 to 3, the block on (0, 0, 0), the player at `at`.
    Pushblock* FlatLevel(GridPos at = {3, 0, 0}) {
        AddRig(Vec3(0, 0, 1));
        Row({-3, 0, 0}, kEast, 7);
        AddPlayer(at);
        Pushblock* b = AddBlock({0, 1, 0});
        Register();
        return b;
    }
};

TEST_F(PushblockTest, TheFirstFrameRegistersTheBlockAndParentsItToItsBase) {
    Pushblock* b = FlatLevel();
    EXPECT_TRUE(InGrid(b, {0, 1, 0}));
    EXPECT_EQ(b->transform().parent(), &World::TryGetTile(GridPos{0, 0, 0})->transform());
    EXPECT_EQ(Pushblock::all.back(), b);
    ASSERT_EQ(b->clipplane->mats.size(), 1u);
    EXPECT_TRUE(b->mr->hasOwnMaterial()); // clipping it leaves the other blocks whole
    EXPECT_THAT(b->clipOriginalLocalPos, NearVec(Vec3(0, -10, 0)));
}

// The block's top is level with the tiles at (1, 1, 0) and (2, 1, 0), so the player walks onto it
// as onto another tile. The face clicked is the one the player's up points out of, which means
// walking and not pushing; the block keeps its place.
TEST_F(PushblockTest, TheFaceAlongThePlayersUpWalksOntoTheBlock) {
    AddRig(Vec3(0, 0, 1));
    Row({0, 0, 0}, kEast, 3);
    AddTile({1, 1, 0});
    AddTile({2, 1, 0});
    AddPlayer({2, 1, 0});
    Pushblock* b = AddBlock({0, 1, 0});
    Register();
    Click(b, kUp);
    EXPECT_EQ(player()->currentTarget.get(), b);
    Wait(1.0f);
    EXPECT_EQ(player()->TryGetCurrentTile(), b);
    EXPECT_TRUE(InGrid(b, {0, 1, 0}));
}

using BlockMarkers = test::WithMarkers<PushblockTest>;

TEST_F(BlockMarkers, AFaceClickMarksTheFaceAndNeedsWalking) {
    Pushblock* b = FlatLevel();
    PointerEventData e;
    Face(b, kEast)->OnPointerClick(e);
    Face(b, kEast)->OnPointerEnter(e);
    ASSERT_TRUE(markers.target->CanPerform());
    // The marker sits on the face, just clear of it: 0.5 from the block's centre to its side plus
    // 0.01.
    EXPECT_THAT(markers.targetMarker->transform().position(), NearVec(Vec3(0.51f, 1, 0)));
    ASSERT_TRUE(markers.hover->shown());
    EXPECT_THAT(markers.hoverMarker->transform().position(), NearVec(Vec3(0.51f, 1, 0)));
    Face(b, kEast)->OnPointerExit(e);
    EXPECT_FALSE(markers.hover->shown());
    // Without cancelling, the mark from the first click would still be there and the check after
    // the refused click would prove nothing.
    markers.target->CancelMark();
    InputManager::SetMode(InputManager::NO_PLAYER_MOVEMENT);
    Face(b, kEast)->OnPointerClick(e);
    EXPECT_FALSE(markers.target->CanPerform());
}

TEST_F(PushblockTest, AnEastFacePushSlidesTheBlockWestFromBehindIt) {
    Pushblock* b = FlatLevel();
    Click(b, kEast);
    // The push runs against the face clicked: the east face means west, so the player has to stand
    // east of the base at (1, 0, 0), two steps from (3, 0, 0).
    EXPECT_EQ(player()->currentTarget.get(), World::TryGetTile(GridPos{1, 0, 0}));
    EXPECT_EQ(b->pushdirection, kWest);
    EXPECT_THAT(b->pushtarget, NearVec(Vec3(-1, 1, 0)));
    // One snapshot comes with the click, before the walk; the second on arrival, before the slide.
    // Undo can thus take back the slide alone.
    EXPECT_EQ(World::undoStack.size(), 1u);
    Wait(0.65f); // two steps
    EXPECT_EQ(World::undoStack.size(), 2u);
    EXPECT_EQ(InputManager::GetMode(), InputManager::NO_PLAYER_MOVEMENT);
    EXPECT_EQ(World::TryGetTile(GridPos{0, 1, 0}), nullptr); // out of the grid while it slides
    Wait(0.5f);
    const float x = b->transform().position().x;
    EXPECT_LT(x, -0.2f);
    EXPECT_GT(x, -1.0f);
    Wait(0.55f);
    EXPECT_THAT(b->transform().position(), NearVec(Vec3(-1, 1, 0)));
    EXPECT_TRUE(InGrid(b, {-1, 1, 0}));
    EXPECT_EQ(World::TryGetTile(GridPos{0, 1, 0}), nullptr);
    EXPECT_EQ(b->transform().parent(), &World::TryGetTile(GridPos{-1, 0, 0})->transform());
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);
    EXPECT_EQ(player()->transform().parent(), nullptr);
}

// The isometric level seen along (-1, -1, 1): east of the base lie two push positions, the
// ordinary neighbour (1, 0, 0) and a tile on a ledge, (2, 1, -1), that only looks adjacent and
// is found first. A tile at (1, 0, 1) is one step from both.
struct ChoiceCase {
    const char* name;
    GridPos player;
    GridPos chosen;
};

class PushChoice : public PushblockTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(PushChoice, TheShortestWalkWinsAndTiesGoToTheFirstFound) {
    // Along this view (2, 1, -1) and (1, 0, 0) fall on the same spot of the picture: they differ
    // by (1, 1, -1), which is the view direction reversed.
    AddRig(glm::normalize(Vec3(-1, -1, 1)));
    Row({-1, 0, 0}, kEast, 7);
    Row({2, 1, -1}, kEast, 4);
    AddTile({1, 0, 1});
    AddPlayer(GetParam().player);
    Pushblock* b = AddBlock({0, 1, 0});
    Register();
    LogCapture log;
    Click(b, kEast);
    EXPECT_EQ(player()->currentTarget.get(), World::TryGetTile(GetParam().chosen));
    EXPECT_EQ(b->pushdirection, kWest);
    EXPECT_THAT(log.Texts(), IsEmpty());
    // The block stays in the grid during the walk; it is taken out only when the slide starts.
    EXPECT_TRUE(InGrid(b, {0, 1, 0}));
    Wait(3.0f);
    EXPECT_TRUE(InGrid(b, {-1, 1, 0}));
}

INSTANTIATE_TEST_SUITE_P(Cases, PushChoice,
                         ::testing::Values(ChoiceCase{"OrdinaryIsNearer", {4, 0, 0}, {1, 0, 0}},
                                           ChoiceCase{"LedgeIsNearer", {4, 1, -1}, {2, 1, -1}},
                                           ChoiceCase{"TieGoesToTheFirst", {1, 0, 1}, {2, 1, -1}}),
                         [](const auto& p) { return p.param.name; });

// A floor from x = -3 to 3 with some cells taken away or added, and the log lines the click must
// leave; an empty list means the block refuses silently.
struct ImpossibleCase {
    const char* name;
    std::vector<GridPos> removed; // floor tiles taken away
    std::vector<GridPos> added;
    std::vector<std::string> log;
};

class ImpossiblePush : public PushblockTest,
                       public ::testing::WithParamInterface<ImpossibleCase> {};

TEST_P(ImpossiblePush, TheBlockStaysRegisteredAndOnlyTheNamedCasesSaySo) {
    AddRig(Vec3(0, 0, 1));
    for (int x = -3; x <= 3; ++x) {
        const GridPos cell{x, 0, 0};
        if (std::find(GetParam().removed.begin(), GetParam().removed.end(), cell) ==
            GetParam().removed.end()) {
            AddTile(cell);
        }
    }
    for (GridPos cell : GetParam().added) {
        AddTile(cell);
    }
    AddPlayer({3, 0, 0});
    Pushblock* b = AddBlock({0, 1, 0});
    Register();
    LogCapture log;
    Click(b, kEast);
    EXPECT_EQ(log.Texts(), GetParam().log);
    // A refused click must leave nothing behind: no target, no callback that a later walk would
    // run at its end, and no snapshot that would make an undo step without effect.
    EXPECT_EQ(player()->currentTarget.get(), nullptr);
    EXPECT_EQ(player()->onMoveEnd, nullptr);
    EXPECT_TRUE(InGrid(b, {0, 1, 0}));
    EXPECT_TRUE(World::undoStack.empty());
}

// In the first three the block itself has nowhere to go or nothing under it. In the next two the
// cell the player would push from, (1, 0, 0), is gone or has a tile on top. In the last the gap at
// x = 2 cuts off the player, who starts at x = 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImpossiblePush,
    ::testing::Values(
        ImpossibleCase{"TargetCellFilled", {}, {{-1, 1, 0}}, {}},
        ImpossibleCase{"NoTarget", {{-1, 0, 0}}, {}, {}},
        ImpossibleCase{"NoBase", {{0, 0, 0}}, {}, {}},
        ImpossibleCase{
            "NothingToPushFrom", {{1, 0, 0}}, {}, {"no tiles found that could be pushed from"}},
        ImpossibleCase{
            "PushPositionCovered", {}, {{1, 1, 0}}, {"no tiles found that could be pushed from"}},
        // The push position is there but the player cannot walk to it.
        ImpossibleCase{"Unreachable", {{2, 0, 0}}, {}, {"No path found."}}),
    [](const auto& p) { return p.param.name; });

// After a gravity swap the player stands on the side of a wall, up along +x; nothing lies under
// the block along that axis, so a stand-by tile fills in for the neighbour test.
class SidewaysPush : public PushblockTest {
protected:
    // With the player's up along +x, the cell under the block is (0, 1, 0) - (1, 0, 0) = (-1, 1,
    // 0), which is empty. The player's own tile (-1, 1, 1) is its neighbour along z, and so
    // already the place to push from.
    Pushblock* Level(bool withStandIn) {
        AddRig(Vec3(0, 0, 1));
        AddTile({0, 0, 0});
        AddTile({0, 0, -1});
        AddTile({-1, 1, 1}); // the wall the player stands on
        VirtualTile* standIn = nullptr;
        if (withStandIn) {
            standIn = AddTile<VirtualTile>({0, -50, 0}, "StandIn");
        }
        AddPlayer({-1, 1, 1}, {1, 0, 0});
        Pushblock* b = AddBlock({0, 1, 0}, standIn);
        Register();
        if (standIn) {
            standIn->DeRegister();
        }
        return b;
    }
};

TEST_F(SidewaysPush, AStandInTileServesTheTestAndLeavesTheGridBeforeThePlayerMoves) {
    Pushblock* b = Level(true);
    LogCapture log;
    // The face toward +z is clicked, so the push goes to (0, 1, -1), above the tile at (0, 0, -1).
    Click(b, {0, 0, 1});
    EXPECT_THAT(log.Texts(), ElementsAre("playerdirectionalbaseTile is virtual"));
    EXPECT_EQ(World::TryGetTile(GridPos{-1, 1, 0}), nullptr);
    // The player already stands at the push position: the push starts at once.
    EXPECT_EQ(World::undoStack.size(), 1u);
    EXPECT_TRUE(b->mover.IsActive());
    Wait(1.05f);
    EXPECT_TRUE(InGrid(b, {0, 1, -1}));
    EXPECT_EQ(World::TryGetTile(GridPos{-1, 1, 0}), nullptr);
}

TEST_F(SidewaysPush, WithoutAStandInTheBlockSaysSoAndStays) {
    Pushblock* b = Level(false);
    LogCapture log;
    Click(b, {0, 0, 1});
    EXPECT_THAT(
        log.Texts(),
        ElementsAre("playerdirectionalbaseTile is virtual",
                    "Pushblock Block(0, 1, 0) has no virtualTile to stand in at (-1, 1, 0)"));
    EXPECT_TRUE(InGrid(b, {0, 1, 0}));
    EXPECT_FALSE(b->mover.IsActive());
}

// Seen along (1, -1, 1), the tile at (2, -1, 1) looks adjacent to the block's base on the east:
// the block slides east one cell and vanishes through its front face while the copy slides into
// (2, 0, 1).
class PictureOnlyPush : public PushblockTest {
protected:
    Pushblock* Level() {
        rig_ = AddRig(test::kIsoForward);
        AddTile({0, 0, 0});
        AddTile({-1, 0, 0});
        AddTile({-2, 0, 0});
        // (2, -1, 1) is (1, 0, 0) moved by one view step, (1, -1, 1), so both look the same on
        // screen. The block comes to rest one above it, at (2, 0, 1).
        target_ = AddTile({2, -1, 1});
        AddPlayer({-2, 0, 0});
        Pushblock* b = AddBlock({0, 1, 0});
        Register();
        return b;
    }
    CameraRotation* rig_ = nullptr;
    Tile* target_ = nullptr;
};

TEST_F(PictureOnlyPush, TheBlockVanishesThroughItsFrontAsTheCopyArrives) {
    Pushblock* b = Level();
    Click(b, kWest);
    EXPECT_THAT(b->pushtarget, NearVec(Vec3(2, 0, 1)));
    Wait(0.35f); // one step to (-1, 0, 0)
    EXPECT_EQ(InputManager::GetMode(), InputManager::UI_ONLY);
    SceneObject* copy = b->copy.get();
    ClippingPlane* clip = b->clipplane.get();
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(copy->transform().parent(), nullptr);
    // The plane has to stay where the face stood, and as a child it would travel with the block.
    EXPECT_EQ(clip->transform().parent(), nullptr);
    Wait(0.5f);
    // The plane stands at the block's front face and hides what lies east of it.
    const Vec4 plane = clip->mats[0]->GetVector("_Plane");
    // A point is hidden where x - 0.5 > 0. The face stood at x = 0.5 when the slide began, and the
    // plane stays there while the block goes through it.
    EXPECT_THAT(Vec3(plane), NearVec(Vec3(1, 0, 0)));
    EXPECT_NEAR(plane.w, -0.5f, 1e-4f);
    EXPECT_EQ(clip->mats[0]->shader()->name, "standard");
    const Vec3 block = b->transform().position();
    EXPECT_GT(block.x, 0.2f);
    EXPECT_LT(block.x, 1.0f);
    // The block goes from x = 0 to 1 while the copy goes from 1 to 2, so they stay 1 apart. At the
    // end the block itself takes the copy's place at x = 2.
    EXPECT_NEAR(copy->transform().position().x - 1.0f, block.x, 1e-3f); // they move as one
    Wait(0.55f);
    EXPECT_THAT(b->transform().position(), NearVec(Vec3(2, 0, 1)));
    EXPECT_TRUE(InGrid(b, {2, 0, 1}));
    EXPECT_EQ(World::TryGetTile(GridPos{0, 1, 0}), nullptr);
    EXPECT_EQ(b->transform().parent(), &target_->transform());
    EXPECT_EQ(copy->transform().parent(), &b->transform());
    EXPECT_EQ(clip->transform().parent(), &b->transform());
    EXPECT_THAT(clip->transform().localPosition(), NearVec(Vec3(0, -10, 0)));
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);
    // The copy may still be on when the slide ends; a frame has to pass before it must be hidden.
    Step();
    EXPECT_FALSE(copy->activeSelf()); // only the real block is left to see
}

struct TurnCase {
    const char* name;
    bool turnStep;
    bool leaveIso;
};

class PictureOnlyTurned : public PictureOnlyPush, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(PictureOnlyTurned, ATurnedCameraAbandonsThePush) {
    Pushblock* b = Level();
    Click(b, kWest);
    // Changed after the click but before the player arrives at 0.3 s; the picture the push relied
    // on is gone, so no slide may start.
    if (GetParam().turnStep) {
        rig_->currentRotation = 1;
    }
    if (GetParam().leaveIso) {
        camera()->transform().SetRotation(LookRotation(Vec3(0, 0, 1)));
    }
    LogCapture log;
    Wait(1.5f);
    EXPECT_THAT(b->transform().position(), NearVec(Vec3(0, 1, 0)));
    EXPECT_TRUE(InGrid(b, {0, 1, 0}));
    EXPECT_FALSE(b->copy->activeSelf());
    EXPECT_EQ(b->clipplane->transform().parent(), &b->transform());
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);
    // One snapshot from the click and one from the arrival; abandoning the push adds none and
    // takes none away.
    EXPECT_EQ(World::undoStack.size(), 2u); // the walk's snapshots remain
    EXPECT_THAT(log.Texts(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureOnlyTurned,
                         ::testing::Values(TurnCase{"StepChanged", true, false},
                                           TurnCase{"NoLongerIsometric", false, true}),
                         [](const auto& p) { return p.param.name; });

TEST_F(PictureOnlyPush, UndoDuringTheSlidePutsBlockCopyAndPlaneBack) {
    Pushblock* b = Level();
    Click(b, kWest);
    Wait(0.85f); // half way through the slide
    ASSERT_TRUE(b->copy->activeSelf());
    // The top entry is the arrival's snapshot, so this undoes the slide and not the walk.
    World::Undo();
    EXPECT_THAT(b->transform().position(), NearVec(Vec3(0, 1, 0)));
    EXPECT_TRUE(InGrid(b, {0, 1, 0}));
    EXPECT_EQ(b->transform().parent(), &World::TryGetTile(GridPos{0, 0, 0})->transform());
    EXPECT_EQ(b->copy->transform().parent(), &b->transform());
    EXPECT_EQ(b->clipplane->transform().parent(), &b->transform());
    EXPECT_THAT(b->clipplane->transform().localPosition(), NearVec(Vec3(0, -10, 0)));
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);
    Step();
    EXPECT_FALSE(b->copy->activeSelf());
    Wait(1.0f); // nothing of the slide goes on
    EXPECT_THAT(b->transform().position(), NearVec(Vec3(0, 1, 0)));
    EXPECT_EQ(World::TryGetTile(GridPos{2, 0, 1}), nullptr);
}

class PlatePush : public PushblockTest {
protected:
    // Floor from -3 to 3 with a plate at (-1, 0, 0) that drives a 2-second platform.
    Pushblock* Level() {
        AddRig(Vec3(0, 0, 1));
        for (int x = -3; x <= 3; ++x) {
            if (x != -1) {
                AddTile({x, 0, 0});
            }
        }
        lift_ = AddPlatform("Lift", {Stop({0, 0, 5}), Stop({4, 0, 5})}, 2.0f);
        AddChildTile(lift_->transform(), {0, 0, 5});
        Activate(lift_);
        plate_ = AddPlate({-1, 0, 0}, {Fire(lift_)});
        Activate(plate_);
        AddPlayer({3, 0, 0});
        Pushblock* b = AddBlock({0, 1, 0});
        Register();
        return b;
    }
    Movement* lift_ = nullptr;
    TriggerPlate* plate_ = nullptr;
};

TEST_F(PlatePush, ABlockPressesThePlateAndThePlayerWaitsForItsPlatforms) {
    Pushblock* b = Level();
    Click(b, kEast);
    // A walk of 0.6 s and a slide of 1 s put the block on the plate at about 1.6 s, and the lift
    // then runs until 3.6 s. The checks fall at 1.7, 3.5 and 3.75 s: blocked, still blocked, free.
    Wait(0.65f + 1.05f);
    EXPECT_TRUE(InGrid(b, {-1, 1, 0}));
    EXPECT_TRUE(plate_->depressed);
    EXPECT_EQ(lift_->GetState(), 1);
    EXPECT_EQ(b->transform().parent(), &plate_->transform());
    EXPECT_EQ(InputManager::GetMode(), InputManager::NO_PLAYER_MOVEMENT);
    EXPECT_EQ(player()->transform().parent(), &World::TryGetTile(GridPos{1, 0, 0})->transform());
    Wait(1.8f);
    EXPECT_EQ(InputManager::GetMode(), InputManager::NO_PLAYER_MOVEMENT);
    Wait(0.25f);
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);
    EXPECT_EQ(player()->transform().parent(), nullptr);
}

TEST_F(PlatePush, PushingTheBlockOffThePlateRaisesIt) {
    Pushblock* b = Level();
    Click(b, kEast);
    Wait(0.65f + 1.05f + 2.1f);
    ASSERT_TRUE(plate_->depressed);
    Click(b, kEast); // from (0, 0, 0) now
    // The player ended the first push on (1, 0, 0), so one step is enough now: 0.3 s plus the
    // slide of 1 s.
    Wait(0.35f + 1.05f);
    EXPECT_TRUE(InGrid(b, {-2, 1, 0}));
    EXPECT_FALSE(plate_->depressed);
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);
}

TEST_F(PlatePush, UndoingThePushRaisesThePlateAgain) {
    Pushblock* b = Level();
    Click(b, kEast);
    Wait(0.65f + 1.05f + 2.1f);
    World::Undo(); // to the arrival, before the slide
    EXPECT_FALSE(plate_->depressed);
    EXPECT_EQ(lift_->GetState(), 0);
    EXPECT_TRUE(InGrid(b, {0, 1, 0}));
    EXPECT_EQ(World::TryGetTile(GridPos{-1, 1, 0}), nullptr);
}

// Any position may be restored from any other (reset, the level checker): a block leaving the
// plate must not raise it when the position brought back has the player standing on it.
TEST_F(PlatePush, RestoringAPositionKeepsAPlateDownThatTheBlockLeaves) {
    Pushblock* b = Level();
    Click(b, kEast);
    Wait(0.65f + 1.05f + 2.1f);
    // Two positions are kept: the block on the plate with the player at (1, 0, 0), then the block
    // at (-2, 1, 0) with the player on the plate. Restoring one from the other swaps which of them
    // holds the plate down.
    const StateSnapshot blockOnPlate = World::GetCurrentState();
    Click(b, kEast); // off the plate again, from (0, 0, 0)
    Wait(0.35f + 1.05f);
    player()->MoveTo(plate_, nullptr);
    Wait(0.65f + 2.1f);
    ASSERT_TRUE(plate_->depressed);
    // The sunk height is kept so that the checks below also catch a plate that counts as depressed
    // but has been moved up.
    const Vec3 pressed = plate_->plateTransform->transform().localPosition();
    const StateSnapshot playerOnPlate = World::GetCurrentState();

    World::ApplyState(blockOnPlate);
    EXPECT_TRUE(plate_->depressed);
    EXPECT_EQ(b->transform().parent(), &plate_->transform());
    World::ApplyState(playerOnPlate);
    EXPECT_TRUE(plate_->depressed);
    EXPECT_THAT(plate_->plateTransform->transform().localPosition(), NearVec(pressed));
    EXPECT_TRUE(InGrid(b, {-2, 1, 0}));
    Wait(1.0f); // no rise left running either
    EXPECT_TRUE(plate_->depressed);
    EXPECT_THAT(plate_->plateTransform->transform().localPosition(), NearVec(pressed));
}

TEST_F(PushblockTest, ABlockRidesItsPlatformAndIsPushableWhereItStops) {
    AddRig(Vec3(0, 0, 1));
    Movement* lift = AddPlatform("Lift", {Stop({0, 0, 0}), Stop({0, 0, 3})}, 2.0f);
    AddChildTile(lift->transform(), {0, 0, 0});
    Activate(lift);
    // The floor at z = 3 has a gap at x = 0, which the lift fills on arrival. Only then do the
    // block's push position and its target join up.
    Row({-1, 0, 3}, kEast, 1);
    Row({1, 0, 3}, kEast, 2);
    AddPlayer({2, 0, 3});
    Pushblock* b = AddBlock({0, 1, 0});
    Register();
    lift->Trigger(1, true);
    EXPECT_EQ(World::TryGetTile(GridPos{0, 1, 0}), nullptr); // carried, so out with the lift
    Wait(2.05f);
    EXPECT_THAT(b->transform().position(), NearVec(Vec3(0, 1, 3)));
    EXPECT_TRUE(InGrid(b, {0, 1, 3}));
    Click(b, kEast);
    Wait(0.35f + 1.05f);
    EXPECT_TRUE(InGrid(b, {-1, 1, 3}));
    EXPECT_EQ(World::TryGetTile(GridPos{0, 1, 3}), nullptr);
    EXPECT_EQ(b->transform().parent(), &World::TryGetTile(GridPos{-1, 0, 3})->transform());
}

TEST_F(PushblockTest, ApplyStateRefusesOtherRecordsAndRestoresParent) {
    Pushblock* b = FlatLevel();
    const auto before = b->GetRevertableState();
    LogCapture log;
    b->ApplyState(Movement::MovementState(0));
    EXPECT_THAT(log.Texts(LogLevel::Error),
                ElementsAre("tried to apply invalid state to pushblock!"));
    // Both parent and position are disturbed, as a restore that only moved the block would leave
    // it unattached to its tile.
    b->transform().SetParent(nullptr, true);
    b->transform().SetPosition(Vec3(5, 5, 5));
    b->ApplyState(*before);
    EXPECT_THAT(b->transform().position(), NearVec(Vec3(0, 1, 0)));
    EXPECT_EQ(b->transform().parent(), &World::TryGetTile(GridPos{0, 0, 0})->transform());
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// Seen from the isometric camera, a figure falling from (0, 2, 0) stands on the top of a block at
// (1, 0, 1): when the rays meet the block's top face (a thin box just above it), the fall lands on
// the block itself.
TEST_F(PushblockTest, AFallSeenEndingOnAFaceLandsOnItsBlock) {
    AddCamera(test::kIsoForward);
    Pushblock* b = AddBlock({1, 0, 1});
    // The fall looks for what rays meet in the camera's picture, so the face needs a collider to
    // be found.
    auto* top = Face(b, {0, 1, 0})->gameObject()->AddComponent<BoxCollider>();
    top->size = Vec3(1.0f, 0.02f, 1.0f);
    // The player starts at (0, 2, 0), one above the cell given. One view step of (1, -1, 1) from
    // there is (1, 1, 1), the place on top of the block, so the two look alike on screen.
    Player* p = AddPlayer({0, 1, 0});
    Register();
    LogCapture log;
    p->TryFall();
    EXPECT_THAT(p->transform().position(), NearVec(Vec3(1, 1, 1)));
    EXPECT_EQ(log.Texts().back(), "hit Block(1, 0, 1) (Pushblock), dot: 0.51");
    EXPECT_FALSE(p->dead);
}

} // namespace
} // namespace qv
