// The perspective tile: the view opens into a perspective one without a jump, the rig swings,
// its platforms fire, and the history is cut once the show is over; and the gravity swap.
#include "mechanics/PerspectiveCamTile.h"
#include "mechanics/MechanicsFixture.h"
#include "mechanics/Swap.h"
#include "world/IsoView.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Builds the scene the perspective tile needs: a floor cell, the tile itself at (1, 0, 0), another
// cell, and a lift that comes to (3, 0, 0) when the tile fires it. The tests follow three clocks:
// a step of 0.3 s, a show of 1 s and a lift move of 2 s.
class PerspectiveTest : public test::MechanicsTest {
protected:
    void SetUp() override {
        MechanicsTest::SetUp();
        // The rig as levels author it: pivot, swinging part, the arm out to the camera.
        pivot_ = scene().CreateObject("CameraPivot");
        pivot_->transform().SetPosition(Vec3(1, 0, 0));
        swing_ = scene().CreateObject("Swing", &pivot_->transform());
        rig_ = scene().CreateObject("Rig", &swing_->transform());
        // 17.3205 along each axis is 30 units from the pivot, since 17.3205 times the square root
        // of 3 is 30, and the camera's angles below aim it back along (1, -1, 1) at the pivot.
        rig_->transform().SetLocalPosition(Vec3(-17.3205f, 17.3205f, -17.3205f));
        SceneObject* c = scene().CreateObject("Main Camera", &rig_->transform());
        c->tag = "MainCamera";
        c->transform().SetLocalEulerAngles(Vec3(35.26439f, 45, 0));
        cam_ = c->AddComponent<Camera>();
        cam_->orthographicSize = 4;
        cam_->farClipPlane = 1000;

        AddTile({0, 0, 0});
        lift_ = AddPlatform("Lift", {Stop({3, 0, 2}), Stop({3, 0, 0})}, 2.0f);
        AddChildTile(lift_->transform(), {3, 0, 2});
        Activate(lift_);
        SceneObject* o = scene().CreateObject("Lens");
        // The object stays inactive until cameraParent, effect and the movement list are set, so
        // the tile doesn't wake with empty fields.
        o->SetActive(false);
        o->transform().SetPosition(Vec3(1, 0, 0));
        effect_ = scene().CreateObject("Effect", &o->transform());
        tile_ = o->AddComponent<PerspectiveCamTile>();
        tile_->cameraParent = swing_;
        tile_->effect = effect_;
        tile_->movementsToTrigger = {Fire(lift_)};
        o->SetActive(true);
        AddTile({2, 0, 0});
        player_ = AddPlayer({0, 0, 0});
        Register();
    }

    // The on-screen length of the tile's vertical axis at the pivot, in pixels; the swing
    // about the vertical leaves it alone, so only the projection can change it.
    float ReferenceWidth() const {
        const Vec3 a = cam_->WorldToScreenPoint(Vec3(1, -0.5f, 0));
        const Vec3 b = cam_->WorldToScreenPoint(Vec3(1, 0.5f, 0));
        return glm::length(Vec2(a.x - b.x, a.y - b.y));
    }

    SceneObject* pivot_ = nullptr;
    SceneObject* swing_ = nullptr;
    SceneObject* rig_ = nullptr;
    SceneObject* effect_ = nullptr;
    Camera* cam_ = nullptr;
    Movement* lift_ = nullptr;
    PerspectiveCamTile* tile_ = nullptr;
    Player* player_ = nullptr;
};

TEST_F(PerspectiveTest, TheFirstEntryWaitsForTheSlowestPlatformAndASecondChangesNothing) {
    EXPECT_FLOAT_EQ(tile_->OnPlayerEnter(), 2.0f);
    EXPECT_TRUE(tile_->activated);
    EXPECT_FALSE(effect_->activeSelf());
    EXPECT_FALSE(cam_->orthographic);
    EXPECT_EQ(lift_->state, 1);
    EXPECT_FALSE(InputManager::MayNavigate());
    // The tile is already activated, so the second entry asks for no wait and doesn't fire the
    // lift; a second firing would wrap its state back to 0.
    EXPECT_FLOAT_EQ(tile_->OnPlayerEnter(), 0.0f);
    EXPECT_EQ(lift_->state, 1);
}

TEST_F(PerspectiveTest, TheViewKeepsItsFramingWhileThePerspectiveDeepens) {
    const float before = ReferenceWidth();
    // A reference of more than 40 pixels gives the 1.5 pixel limit below a meaning: it is under 4
    // percent of the length.
    ASSERT_GT(before, 40.0f);
    player_->MoveTo(tile_, nullptr);
    // The step takes 0.3 s; the show 1 s after that.
    float widest = 0.0f;
    // Sampled every frame, because a jump that lasted one frame would be gone by the time a single
    // check at the end looked. The 80 frames have to cover 1.3 s.
    for (int i = 0; i < 80; ++i) {
        Step();
        widest = std::max(widest, std::abs(ReferenceWidth() - before));
    }
    EXPECT_LT(widest, 1.5f);
    EXPECT_FALSE(cam_->orthographic);
    EXPECT_NEAR(cam_->fieldOfView, 50.0f, 1e-3f);
    EXPECT_NEAR(swing_->transform().localEulerAngles().y, 20.0f, 1e-3f);
    EXPECT_FALSE(IsoView::IsIso(cam_->transform().forward()));
}

TEST_F(PerspectiveTest, InputComesBackWithThePlatformAndTheHistoryStartsAgainHere) {
    player_->MoveTo(tile_, nullptr);
    // The step's 0.3 s and the lift's 2 s end at 2.3 s, so input is still blocked at 2.2 s and
    // free at 2.4 s.
    Wait(0.3f + 1.9f);
    EXPECT_FALSE(InputManager::MayNavigate());
    Wait(0.2f);
    EXPECT_TRUE(InputManager::MayNavigate());
    EXPECT_EQ(player_->GetCurrentPosition(), (GridPos{1, 0, 0}));
    // The one entry left is the fresh snapshot taken on the tile. Undo and Reset both go back to
    // it, with the player at (1, 0, 0) and the view in perspective, and not to the start at (0, 0,
    // 0).
    ASSERT_EQ(World::undoStack.size(), 1u);
    World::Undo();
    Step();
    EXPECT_EQ(player_->GetCurrentPosition(), (GridPos{1, 0, 0}));
    EXPECT_TRUE(tile_->activated);
    EXPECT_FALSE(cam_->orthographic);
    player_->MoveTo(World::TryGetTile(GridPos{2, 0, 0}), nullptr);
    Wait(1.0f);
    World::Reset();
    Step();
    EXPECT_EQ(player_->GetCurrentPosition(), (GridPos{1, 0, 0}));
    EXPECT_EQ(lift_->state, 1);
    EXPECT_FALSE(cam_->orthographic);
}

TEST_F(PerspectiveTest, UndoMidShowReArmsTheTileAndKeepsTheHistory) {
    player_->MoveTo(tile_, nullptr);
    // 0.5 s into the show the lift is still moving, so the cut hasn't happened and the walk's
    // snapshot can still be undone.
    Wait(0.3f + 0.5f);
    ASSERT_TRUE(tile_->activated);
    ASSERT_TRUE(tile_->cutPending());
    World::Undo();
    Step();
    EXPECT_FALSE(tile_->activated);
    EXPECT_FALSE(tile_->cutPending());
    EXPECT_TRUE(cam_->orthographic);
    EXPECT_NEAR(swing_->transform().localEulerAngles().y, 0.0f, 1e-3f);
    EXPECT_EQ(player_->GetCurrentPosition(), (GridPos{0, 0, 0}));
    // 3 s is well past the time the cut was due. Had it still run, it would have pushed a snapshot
    // and the stack wouldn't be empty.
    Wait(3.0f);
    EXPECT_TRUE(World::undoStack.empty()); // no fresh snapshot from a cut
    EXPECT_TRUE(InputManager::MayNavigate());
}

TEST_F(PerspectiveTest, AStateOfAnotherTypeIsRefused) {
    LogCapture log;
    tile_->OnPlayerEnter();
    tile_->ApplyState(Movement::MovementState(0));
    EXPECT_TRUE(log.Contains(
        "called PerspectiveCamTile.ApplyState with state of incompatible type MovementState"));
    EXPECT_TRUE(tile_->activated);
}

// A floor at y = 0 and a ceiling at y = 3 face each other, so that a player turned over has a tile
// to fall to.
class SwapTest : public test::MechanicsTest {
protected:
    void SetUp() override {
        MechanicsTest::SetUp();
        AddCamera(test::kIsoForward);
        AddTile({0, 0, 0});
        AddTile({0, 3, 0}, "Ceiling");
        player_ = AddPlayer({0, 0, 0});
        swap_ = scene().CreateObject("Gravity")->AddComponent<Swap>();
        Register();
    }
    Player* player_ = nullptr;
    Swap* swap_ = nullptr;
};

TEST_F(SwapTest, ThePlayerTurnsOverAndFallsToItsNewFloor) {
    swap_->SwapGravity();
    EXPECT_EQ(World::GetCoordinates(player_->transform().up()), (GridPos{0, -1, 0}));
    Wait(1.0f);
    EXPECT_FALSE(player_->dead);
    EXPECT_EQ(player_->GetCurrentPosition(), (GridPos{0, 3, 0}));
    // The player stands one unit off its tile along its own up: (0, 3, 0) + (0, -1, 0) = (0, 2,
    // 0).
    EXPECT_NEAR(glm::distance(player_->transform().position(), Vec3(0, 2, 0)), 0.0f, 1e-4f);
    EXPECT_TRUE(InputManager::MayNavigate());
    swap_->SwapGravity();
    Wait(1.0f);
    EXPECT_EQ(player_->GetCurrentPosition(), (GridPos{0, 0, 0}));
}

TEST_F(SwapTest, NothingHappensWhileThePlayerMayNotMove) {
    InputManager::SetMode(InputManager::NO_PLAYER_MOVEMENT);
    swap_->SwapGravity();
    Wait(1.0f);
    EXPECT_EQ(World::GetCoordinates(player_->transform().up()), (GridPos{0, 1, 0}));
    EXPECT_EQ(player_->GetCurrentPosition(), (GridPos{0, 0, 0}));
}

} // namespace
} // namespace qv
