// Walks and falls in small level scenes (tests/scenario/scenes), loaded as the game loads them,
// driven by the script player's tap command and checked through the state dump.
#include "camera/CameraRotation.h"
#include "scenario/SceneScenario.h"
#include "world/World.h"

namespace qv {
namespace {

using WalkScenario = test::SceneScenario;

TEST_F(WalkScenario, ATapWalksAcrossAPictureGapAndDownAStair) {
    Load("WalkAcross");
    Tap("5 -2 1");
    EXPECT_EQ(Dump()["player"]["target"]["name"], "Low");
    Settle();
    const auto dump = Dump();
    EXPECT_EQ(dump["player"]["cell"], nlohmann::json::array({5, -2, 1}));
    EXPECT_EQ(dump["player"]["up"], nlohmann::json::array({0, 1, 0}));
    EXPECT_EQ(dump["player"]["target"], nullptr);
    EXPECT_EQ(dump["player"]["dead"], false);
    EXPECT_EQ(dump["history"]["undo"], 1);
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);

    // Back the same way, then undo to where this walk began.
    Tap("0 0 0");
    Settle();
    EXPECT_EQ(Dump()["player"]["cell"], nlohmann::json::array({0, 0, 0}));
    World::Undo();
    EXPECT_EQ(Dump()["player"]["cell"], nlohmann::json::array({5, -2, 1}));
}

TEST_F(WalkScenario, AFloorThatGoesLandsWhereThePictureShowsAndASecondOneKills) {
    Load("Ledge");
    Tap("0 1 0");
    Settle();
    ASSERT_EQ(Dump()["player"]["cell"], nlohmann::json::array({0, 1, 0}));

    CameraRotation::instance->rotating = true; // a camera drag in progress
    Remove("Ledge");
    player_->TryFall();
    EXPECT_FALSE(CameraRotation::instance->rotating); // the fall ends the drag at once
    EXPECT_EQ(Dump()["player"]["cell"], nlohmann::json::array({1, 0, 1}));
    Settle();
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);

    Remove("Below");
    player_->TryFall();
    EXPECT_EQ(Dump()["player"]["dead"], true);
    EXPECT_FALSE(InputManager::MayNavigate());
    Wait(3.2f);
    const auto dump = Dump();
    EXPECT_EQ(dump["player"]["dead"], false);
    EXPECT_EQ(dump["player"]["cell"], nlohmann::json::array({-1, 1, 0})); // the level's start
    EXPECT_EQ(dump["history"]["undo"], 1);
    EXPECT_TRUE(InputManager::MayNavigate());
}

} // namespace
} // namespace qv
