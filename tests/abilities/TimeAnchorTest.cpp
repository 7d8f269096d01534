// The time anchor on the shipped time levels and the two-bridge scene: placing, previewing,
// cancelling and committing a rewind, with the keyboard and the button's pointer handlers, the
// undo history around it, the player left where it stands, and the faults of a preview that
// meets a walk, the menu, the history keys, a lost ability or a restore.
#include "abilities/TimeAnchor.h"
#include "abilities/AbilityFixture.h"
#include "abilities/PostProcessing.h"
#include "abilities/TimeAnchorEffect.h"
#include "mechanics/Movement.h"
#include "mechanics/Pushblock.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "progression/GameOverUI.h"

#include <gmock/gmock.h>

namespace qv::test {
namespace {

class TimeAnchorTest : public AbilityTest {
protected:
    void LoadLevel(const std::string& name) {
        LoadLevelOrScene(name);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        time_ = TimeAnchor::instance.get();
        ASSERT_TRUE(time_);
    }
    int Stop(const std::string& platform) {
        SceneObject* o = scene().Find("Level/" + platform);
        return o ? o->GetComponent<Movement>()->GetState() : -1;
    }
    // The button pressed with the pointer over it, and released there.
    void Hold() {
        time_->OnHoverEnter();
        time_->OnPress();
        Step();
    }
    void Release() {
        time_->OnRelease();
        Step();
    }
    bool PictureShown() const {
        const Camera* cam = TimeAnchorEffect::effectCam.get();
        const RawImage* shot = TimeAnchorEffect::instance->screenshot.get();
        return cam && cam->isActiveAndEnabled() && shot && shot->isActiveAndEnabled();
    }
    // The two bridges with the anchor placed at the start, the plate pressed (the far bridge sinks,
    // the near one rises) and the player across on the middle tile.
    void PlaceAndCross() {
        LoadLevel("TimeBridges");
        Press(Key::Q);
        Wait(1.5f);
        ASSERT_TRUE(time_->HasStoredState());
        WalkTo({0, 0, 1});
        WalkTo({2, 0, 0});
        ASSERT_EQ(Cell(), (GridPos{2, 0, 0}));
        ASSERT_EQ(Stop("Far"), 1);
        ASSERT_EQ(Stop("Near"), 1);
    }

    TimeAnchor* time_ = nullptr;
};

TEST_F(TimeAnchorTest, PlacingStoresTheMechanismsAndPressingReleasingRewindsThem) {
    PlaceAndCross();
    const size_t undo = World::undoStack.size();
    Input::BeginFrame();
    Input::InjectKey(Key::Q, true); // Q held: the preview
    Step();
    Input::BeginFrame();
    Step();
    EXPECT_TRUE(time_->previewing());
    EXPECT_EQ(Stop("Far"), 0);
    EXPECT_EQ(Stop("Near"), 0);
    EXPECT_EQ(InputManager::GetMode(), InputManager::UI_ONLY);
    EXPECT_TRUE(PictureShown());
    EXPECT_EQ(World::undoStack.size(), undo + 1);
    Input::BeginFrame();
    Input::InjectKey(Key::Q, false); // and let go
    Step();
    Input::BeginFrame();
    EXPECT_FALSE(time_->HasStoredState());
    EXPECT_EQ(time_->img->sprite, time_->unset);
    EXPECT_TRUE(time_->committing());
    Wait(TimeAnchor::kCommitFade + 0.05f);
    EXPECT_FALSE(time_->committing());
    EXPECT_FALSE(PictureShown());
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);
    EXPECT_EQ(Cell(), (GridPos{2, 0, 0})); // the player stays where it stands
    EXPECT_EQ(Stop("Far"), 0);
    EXPECT_EQ(World::TryGetTile(GridPos{3, 0, 0}), TileNamed("Level/Far/Far Tile"));
    EXPECT_EQ(World::TryGetTile(GridPos{1, 0, 0}), nullptr);
    WalkTo({4, 0, 0});
    EXPECT_TRUE(GameOverUI::instance && GameOverUI::instance->shown());
    EXPECT_TRUE(log_.Texts(LogLevel::Error).empty());
}

TEST_F(TimeAnchorTest, DraggingOffCancelsAndDraggingBackCommitsOnce) {
    PlaceAndCross();
    const size_t undo = World::undoStack.size();
    Hold();
    time_->OnHoverExit();
    Step();
    // Off the button: the level is as before the press, the anchor still stored, and the
    // cancel left nothing to redo.
    EXPECT_FALSE(time_->previewing());
    EXPECT_EQ(Stop("Far"), 1);
    EXPECT_EQ(Stop("Near"), 1);
    EXPECT_FALSE(PictureShown());
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);
    EXPECT_TRUE(time_->HasStoredState());
    EXPECT_EQ(World::undoStack.size(), undo);
    EXPECT_TRUE(World::redoStack.empty());

    time_->OnHoverEnter(); // back on while still held
    Step();
    EXPECT_TRUE(time_->previewing());
    Release();
    Wait(TimeAnchor::kCommitFade + 0.05f);
    EXPECT_EQ(Stop("Far"), 0);
    EXPECT_FALSE(time_->HasStoredState());
    EXPECT_EQ(World::undoStack.size(), undo + 1); // one preview's snapshot stays
}

TEST_F(TimeAnchorTest, ReleasedOutsideAfterDraggingOffChangesNothing) {
    PlaceAndCross();
    Hold();
    time_->OnHoverExit();
    Release();
    Wait(1.0f);
    EXPECT_TRUE(time_->HasStoredState());
    EXPECT_EQ(Stop("Far"), 1);
    EXPECT_TRUE(World::redoStack.empty());
}

TEST_F(TimeAnchorTest, OneUndoAfterACommitReturnsToBeforeTheRewindWithTheAnchorStored) {
    PlaceAndCross();
    Hold();
    Release();
    Wait(1.0f);
    ASSERT_EQ(Stop("Far"), 0);
    Press(Key::E);
    Step();
    EXPECT_EQ(Stop("Far"), 1);
    EXPECT_EQ(Stop("Near"), 1);
    EXPECT_TRUE(time_->HasStoredState());
    EXPECT_EQ(time_->img->sprite, time_->set);
    EXPECT_EQ(Cell(), (GridPos{2, 0, 0}));
}

TEST_F(TimeAnchorTest, WithNothingStoredPressingAndDraggingOffChangesNothing) {
    LoadLevel("TimeBridges");
    const size_t undo = World::undoStack.size();
    Hold();
    time_->OnHoverExit();
    Release();
    EXPECT_FALSE(time_->HasStoredState());
    EXPECT_EQ(World::undoStack.size(), undo);
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);
}

TEST_F(TimeAnchorTest, TheFloorThatGoesBackDropsThePlayer) {
    LoadLevel("Time_2");
    Press(Key::Q);
    Wait(1.5f);
    WalkTo({1, 0, 1});
    WalkTo({2, 0, 0}); // on the lift, above the goal
    ASSERT_EQ(Cell(), (GridPos{2, 0, 0}));
    Press(Key::Q);
    Wait(TimeAnchor::kCommitFade + 0.05f);
    // The lift went back down; the player leaves it and falls.
    EXPECT_NE(InputManager::GetMode(), InputManager::FULL_INTERACTION);
    Settle();
    Wait(2.0f);
    EXPECT_EQ(Cell(), (GridPos{2, -3, 0}));
    EXPECT_TRUE(GameOverUI::instance && GameOverUI::instance->shown());
}

TEST_F(TimeAnchorTest, TheTeleportAnchorComesBackAsItWasWhenPlaced) {
    LoadLevel("Both_1");
    Press(Key::W); // the teleport anchor at the start
    Wait(1.0f);
    Press(Key::Q);
    Wait(1.5f);
    WalkTo({2, 0, 0});
    Press(Key::W); // home; the anchor is used up
    Settle();
    ASSERT_EQ(Cell(), (GridPos{0, 0, 0}));
    ASSERT_FALSE(anchor_->isSet);
    WalkTo({0, 0, 2});
    Press(Key::Q);
    Wait(1.0f);
    EXPECT_TRUE(anchor_->isSet);
    EXPECT_EQ(anchor_->GetTeleportationAnchorState().Key(), "anchor (0, 0, 0) up (0, 1, 0)");
    EXPECT_EQ(Cell(), (GridPos{0, 0, 2}));
}

TEST_F(TimeAnchorTest, ReleasingWithNoPreviewStartedRecovers) {
    PlaceAndCross();
    // Pressed while the player could not move, so no preview opened; released over it.
    InputManager::SetMode(InputManager::UI_ONLY);
    Hold();
    EXPECT_FALSE(time_->previewing());
    time_->pressed = true;
    InputManager::SetMode(InputManager::FULL_INTERACTION);
    Release();
    EXPECT_THAT(log_.Texts(LogLevel::Error),
                ::testing::ElementsAre("something strange is happening. trying to recover"));
    Wait(1.0f);
    EXPECT_EQ(Stop("Far"), 0); // previewed and committed in one go
    EXPECT_FALSE(time_->HasStoredState());
}

TEST_F(TimeAnchorTest, PressingWhileThePlayerMayNotMoveDoesNothing) {
    LoadLevel("TimeBridges");
    InputManager::SetMode(InputManager::NO_PLAYER_MOVEMENT);
    Hold();
    Release();
    EXPECT_FALSE(time_->HasStoredState());
    EXPECT_FALSE(time_->pressed);
}

TEST_F(TimeAnchorTest, AStateOfAnotherKindIsRefused) {
    LoadLevel("TimeBridges");
    time_->ApplyState(Movement::MovementState(1));
    EXPECT_THAT(log_.Texts(LogLevel::Error),
                ::testing::ElementsAre(
                    "called TimeAnchor.ApplyState with state of incompatible type MovementState"));
    EXPECT_FALSE(time_->HasStoredState());
}

// The faults of an open preview.

TEST_F(TimeAnchorTest, APreviewStopsAWalkInItsTracks) {
    LoadLevel("TimeBridges");
    Press(Key::Q);
    Wait(1.5f);
    Tap({0, 0, 1}); // towards the plate
    Step(5);
    ASSERT_TRUE(player_->mover.IsActive());
    Hold();
    EXPECT_FALSE(player_->mover.IsActive());
    EXPECT_TRUE(player_->path.empty());
    EXPECT_FALSE(player_->onMoveEnd);
    Wait(2.0f);
    EXPECT_EQ(Stop("Near"), 0); // the plate was never reached
    time_->OnHoverExit();
    Release();
    Wait(2.0f);
    EXPECT_EQ(Cell(), (GridPos{0, 0, 0}));
    EXPECT_EQ(Stop("Near"), 0);
    EXPECT_EQ(Stop("Far"), 0);
    EXPECT_TRUE(time_->HasStoredState());
}

TEST_F(TimeAnchorTest, LosingTheButtonDuringAPreviewCancelsIt) {
    PlaceAndCross();
    Hold();
    time_->DeactivateButton();
    Step();
    EXPECT_FALSE(time_->previewing());
    EXPECT_FALSE(PictureShown());
    EXPECT_EQ(Stop("Far"), 1);
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);
    EXPECT_FALSE(time_->Interactable());
    Release(); // not interactable: nothing
    EXPECT_EQ(Stop("Far"), 1);
}

TEST_F(TimeAnchorTest, TheMenuOpeningCancelsAPreviewBelowIt) {
    PlaceAndCross();
    Hold();
    InputManager::PushMode(InputManager::MENU);
    Step();
    EXPECT_FALSE(time_->previewing());
    EXPECT_EQ(Stop("Far"), 1);
    EXPECT_FALSE(PictureShown());
    EXPECT_EQ(InputManager::GetMode(), InputManager::MENU);
    InputManager::PopMode();
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);
    EXPECT_TRUE(time_->HasStoredState());
}

TEST_F(TimeAnchorTest, UndoRedoAndResetWaitForThePreviewToEnd) {
    PlaceAndCross();
    const size_t undo = World::undoStack.size();
    Hold();
    for (Key k : {Key::E, Key::R, Key::T}) {
        Press(k);
        EXPECT_TRUE(time_->previewing()) << static_cast<int>(k);
        EXPECT_EQ(Stop("Far"), 0);
    }
    EXPECT_EQ(World::undoStack.size(), undo + 1);
    EXPECT_TRUE(World::redoStack.empty());
    Release();
    Wait(1.0f);
    EXPECT_EQ(Stop("Far"), 0); // the release still rewinds
    EXPECT_EQ(World::undoStack.size(), undo + 1);
}

TEST_F(TimeAnchorTest, ARestoreDuringTheCommitOnlySwitchesThePictureOff) {
    LoadLevel("Time_2");
    Press(Key::Q);
    Wait(1.5f);
    WalkTo({1, 0, 1});
    WalkTo({2, 0, 0});
    Hold();
    Release();
    Wait(0.2f);
    ASSERT_TRUE(time_->committing());
    World::UndoStackPop(); // back to the moment of the preview
    EXPECT_FALSE(time_->committing());
    EXPECT_FALSE(PictureShown());
    Wait(3.0f);
    // The commit's leave, enter and fall never ran: the player is still on the lift.
    EXPECT_EQ(Cell(), (GridPos{2, 0, 0}));
    EXPECT_EQ(Stop("Lift"), 1);
    EXPECT_TRUE(time_->HasStoredState());
    EXPECT_FALSE(GameOverUI::instance->shown());
}

TEST_F(TimeAnchorTest, TheFadeDrivesTheBlend) {
    PlaceAndCross();
    Hold();
    PostProcessing* post = TimeAnchorEffect::post.get();
    ASSERT_TRUE(post);
    EXPECT_FLOAT_EQ(post->intensity, 1.0f);
    Release();
    Wait(0.25f);
    EXPECT_GT(post->intensity, 0.05f);
    EXPECT_LT(post->intensity, 0.95f);
    Wait(0.3f);
    EXPECT_FLOAT_EQ(post->intensity, 0.0f);
}

} // namespace
} // namespace qv::test

namespace qv::test {
namespace {

// Block placements are stored and rewound like platform stops, back into the grid.
TEST_F(AbilityTest, ARewindPutsAPushedBlockBack) {
    Load("UpsideDownPush");
    SceneObject* button = SceneLoader::Instantiate(scene(), "TimeButton", nullptr);
    ASSERT_TRUE(button);
    Step();
    TimeAnchor* time = TimeAnchor::instance.get();
    ASSERT_TRUE(time);
    auto* block = scene().FindObjectOfType<Pushblock>();
    ASSERT_TRUE(block);
    const GridPos home = World::GetCoordinates(block->transform().position());
    time->PlaceAnchor(false);
    Wait(1.5f);
    ASSERT_TRUE(time->HasStoredState());
    block->PushTowards({-1, 0, 0});
    Settle();
    Step(5);
    ASSERT_NE(World::GetCoordinates(block->transform().position()), home);
    time->UseAnchorPart1();
    EXPECT_EQ(World::GetCoordinates(block->transform().position()), home);
    time->UseAnchorPart2();
    Wait(1.0f);
    EXPECT_EQ(World::GetCoordinates(block->transform().position()), home);
    EXPECT_EQ(World::TryGetTile(home), block);
    EXPECT_EQ(Cell(), (GridPos{1, 2, 0})); // the player did not move
}

} // namespace
} // namespace qv::test
