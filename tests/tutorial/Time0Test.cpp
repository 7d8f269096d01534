#include "tutorial/Time0.h"
#include "abilities/TimeAnchor.h"
#include "input/InputManager.h"
#include "mechanics/Movement.h"
#include "mechanics/TriggerPlate.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "tutorial/TutorialFixture.h"
#include "world/Tile.h"
#include "world/World.h"

namespace qv::test {
namespace {

// The first time level as shipped: its demonstration sits under the time button, the plate on
// the pillar drives both bridges and the fruit drops onto it.
class Time0Test : public TutorialTest {
protected:
    void SetUp() override {
        TutorialTest::SetUp();
        LoadLevel("Time_1");
        anchor_ = TimeAnchor::instance.get();
        ASSERT_TRUE(anchor_);
        near_ = scene().Find("Level/Near")->GetComponent<Movement>();
        far_ = scene().Find("Level/Far")->GetComponent<Movement>();
        orange_ = scene().Find("Level/Orange");
        ASSERT_TRUE(orange_);
        const std::vector<Time0*> scripts = engine().FindObjectsOfType<Time0>();
        ASSERT_EQ(scripts.size(), 1u);
        time0_ = scripts.front();
        orangeStart_ = time0_->orangePos;
        ASSERT_EQ(time0_->button.get(), scene().Find("Level/Plate")->GetComponent<TriggerPlate>());
        ASSERT_EQ(time0_->orange.get(), orange_);
    }
    // Cells filled by the platform's tile now.
    static GridPos CellOf(Movement* m) {
        return World::GetCoordinates(m->childTiles.front()->transform().position());
    }

    TimeAnchor* anchor_ = nullptr;
    Movement* near_ = nullptr;
    Movement* far_ = nullptr;
    SceneObject* orange_ = nullptr;
    Vec3 orangeStart_{0.0f};
    Time0* time0_ = nullptr;
};

TEST_F(Time0Test, DemonstrationPlacesTheAnchorLowersAndPressesThenGivesControlBack) {
    ASSERT_EQ(time0_->timeAnchor.get(), anchor_);
    Step();
    EXPECT_TRUE(time0_->inAnimation);
    EXPECT_EQ(near_->GetState(), 1);
    EXPECT_FALSE(InputManager::MayNavigate());
    EXPECT_FALSE(anchor_->HasStoredState());
    Wait(1.05f);
    EXPECT_TRUE(anchor_->HasStoredState());
    EXPECT_TRUE(time0_->used);
    Wait(2.2f);
    EXPECT_NEAR(orange_->transform().position().y, orangeStart_.y - 0.95f, 1e-4f);
    EXPECT_FALSE(InputManager::MayNavigate());
    Wait(2.0f);
    EXPECT_FALSE(time0_->inAnimation);
    EXPECT_TRUE(InputManager::MayNavigate());
    // The hint taps 9 s after the demonstration began, until the player rewinds.
    Wait(3.8f);
    EXPECT_TRUE(time0_->active);
    EXPECT_TRUE(HintRunning());
    anchor_->DeactivateEffect();
    Step();
    EXPECT_FALSE(HintRunning());
    EXPECT_TRUE(time0_->tutorialUsed);
    Wait(10.0f);
    EXPECT_FALSE(HintRunning());
}

TEST_F(Time0Test, UndoToBeforeTheAnchorReplaysTheDemonstration) {
    Wait(6.0f);
    ASSERT_FALSE(time0_->inAnimation);
    ASSERT_TRUE(World::CanUndo());
    World::Undo(); // to the snapshot the anchor's placement pushed
    EXPECT_FALSE(time0_->used);
    EXPECT_EQ(orange_->transform().position(), orangeStart_);
    EXPECT_EQ(near_->GetState(), 1);
    EXPECT_EQ(far_->GetState(), 1);
    Step();
    EXPECT_TRUE(time0_->inAnimation);
}

TEST_F(Time0Test, UndoneAndRedoneStateRestoresAlreadyUsed) {
    Wait(6.0f);
    const auto used = time0_->GetRevertableState();
    EXPECT_TRUE(static_cast<const Time0::TutorialState&>(*used).alreadyUsed);
    time0_->ApplyState(Time0::TutorialState(false));
    EXPECT_FALSE(time0_->used);
    time0_->ApplyState(*used); // shown after all: it does not play again
    EXPECT_TRUE(time0_->used);
    Step();
    EXPECT_FALSE(time0_->inAnimation);
    time0_->ApplyState(Time0::TutorialState(false));
    Step();
    EXPECT_TRUE(time0_->inAnimation);
    Wait(6.0f);
    // A state taken after the demonstration leaves everything where it is.
    const Vec3 lowered = orange_->transform().position();
    time0_->ApplyState(*time0_->GetRevertableState());
    EXPECT_TRUE(time0_->used);
    EXPECT_EQ(orange_->transform().position(), lowered);
}

// Through the history: undone, the demonstration is to play again; redone at once, it counts as
// shown, with the fruit on the plate and the anchor stored as the demonstration left them.
TEST_F(Time0Test, DemonstrationUndoneAndRedoneInTheHistoryRestoresAlreadyUsed) {
    Wait(6.0f);
    ASSERT_TRUE(time0_->used);
    const Vec3 lowered = orange_->transform().position();
    ASSERT_NEAR(lowered.y, orangeStart_.y - 0.95f, 1e-4f);
    World::Undo();
    EXPECT_FALSE(
        static_cast<const Time0::TutorialState&>(*time0_->GetRevertableState()).alreadyUsed);
    EXPECT_EQ(orange_->transform().position(), orangeStart_);
    ASSERT_TRUE(World::CanRedo());
    World::Redo();
    EXPECT_TRUE(
        static_cast<const Time0::TutorialState&>(*time0_->GetRevertableState()).alreadyUsed);
    EXPECT_EQ(orange_->transform().position(), lowered);
    EXPECT_TRUE(anchor_->HasStoredState());
    EXPECT_EQ(near_->GetState(), 0);
    EXPECT_EQ(far_->GetState(), 0);
    Wait(2.0f);
    EXPECT_FALSE(time0_->inAnimation); // no second showing
    EXPECT_TRUE(InputManager::MayNavigate());
    EXPECT_TRUE(anchor_->HasStoredState());
    // Undone again, it plays again.
    World::Undo();
    Step();
    EXPECT_TRUE(time0_->inAnimation);
    Wait(6.0f);
    EXPECT_TRUE(time0_->used);
    EXPECT_NEAR(orange_->transform().position().y, orangeStart_.y - 0.95f, 1e-4f);
}

// The platforms jump to their second stop from wherever they were: the cells of the first
// stop are free again, not an invisible floor.
TEST_F(Time0Test, ResetFreesTheCellsOfTheStopThePlatformsLeave) {
    Step();
    for (Movement* m : {near_, far_}) {
        m->SetState(0, false);
    }
    const GridPos nearAt0 = CellOf(near_), farAt0 = CellOf(far_);
    ASSERT_TRUE(World::TryGetTile(nearAt0));
    time0_->Reset();
    EXPECT_EQ(World::TryGetTile(nearAt0), nullptr);
    EXPECT_EQ(World::TryGetTile(farAt0), nullptr);
    EXPECT_EQ(World::TryGetTile(CellOf(near_)), near_->childTiles.front().get());
    EXPECT_EQ(World::TryGetTile(CellOf(far_)), far_->childTiles.front().get());
}

TEST_F(Time0Test, ForeignStateIsRefusedWithTheError) {
    Wait(6.0f);
    log_.Clear();
    time0_->ApplyState(Movement::MovementState(0));
    EXPECT_EQ(log_.Texts(LogLevel::Error),
              std::vector<std::string>{
                  "called Time0.ApplyState with state of incompatible type MovementState"});
    EXPECT_TRUE(time0_->used);
}

} // namespace
} // namespace qv::test
