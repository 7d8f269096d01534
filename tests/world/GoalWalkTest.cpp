/*
 * Follows a tapped walk onto the win tile and counts frames until the overlay shows and again
 * until input is released. The two phases share the input mode, which refuses a new walk while the
 * player is held. An undo then has to hide the overlay at once, without another frame.
 */
#include "input/MarkerFixture.h"
#include "platform/core/Log.h"
#include "platform/debug/ScriptCommands.h"
#include "progression/GameOverUI.h"
#include "world/WinTile.h"
#include "world/WorldModule.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace qv {
namespace {

using test::kFlatForward;
using test::MarkerTest;

// A walk of two steps onto the goal, tapped through the script command.
class GoalWalkTest : public MarkerTest {
protected:
    void SetUp() override {
        MarkerTest::SetUp();
        RegisterWorldModule();
        RegisterGameOverUI();
        // The camera comes before the tiles because they take it when created; Register at the end
        // runs the first frame, in which they enter the grid.
        AddCamera(kFlatForward);
        AddTile({0, 0, 0});
        AddTile({1, 0, 0});
        goal = AddTile<WinTile>({2, 0, 0}, "Goal");
        player = AddPlayer({0, 0, 0});
        SceneObject* root = scene().CreateObject("Overlay");
        screen = scene().CreateObject("Screen", &root->transform());
        screen->SetActive(false);
        auto ui = std::make_unique<GameOverUI>();
        // Set before the component is attached, so it is there from the start.
        ui->gOScreen = screen;
        LogCapture quiet; // no symbol: the overlay's own tests fade it
        root->AttachComponent(std::move(ui));
        Register();
    }
    void Tap(const std::string& x) {
        std::string error;
        const ScriptCommands::Handler* tap = ScriptCommands::Find("tap");
        ASSERT_TRUE(tap && (*tap)({x, "0", "0"}, error)) << error;
    }
    SceneObject* screen = nullptr;
    Player* player = nullptr;
    WinTile* goal = nullptr;
};

TEST_F(GoalWalkTest, TheGoalShowsTheOverlayAndHoldsThePlayerForOneSecond) {
    Tap("2");
    int frames = 0;
    // The cap keeps a walk that never arrives from looping forever; the assertion below then
    // reports it.
    while (!screen->activeSelf() && frames < 600) {
        Step();
        ++frames;
    }
    ASSERT_TRUE(screen->activeSelf()) << "the walk never reached the goal";
    EXPECT_EQ(InputManager::GetMode(), InputManager::NO_PLAYER_MOVEMENT);
    Tap("0"); // held on the goal: no walk starts
    EXPECT_EQ(player->currentTarget.get(), nullptr);
    int held = 0;
    while (InputManager::GetMode() != InputManager::FULL_INTERACTION && held < 600) {
        Step();
        ++held;
    }
    // Whole frames are counted, so the result may miss one second by up to two and a half steps.
    EXPECT_NEAR(held * kStep, 1.0f, 2.5f * kStep);
    EXPECT_EQ(player->TryGetCurrentTile(), goal);
    // The overlay stays until a restore.
    EXPECT_TRUE(screen->activeSelf());
    World::Undo();
    EXPECT_FALSE(screen->activeSelf());
}

} // namespace
} // namespace qv
