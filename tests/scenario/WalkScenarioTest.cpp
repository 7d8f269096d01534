// Walks and falls in small level scenes (tests/scenario/scenes), loaded as the game loads them,
// driven by the script player's tap command and checked through the state dump.
#include "app/Modules.h"
#include "camera/CameraRotation.h"
#include "input/InputManager.h"
#include "platform/core/Log.h"
#include "platform/debug/ScriptCommands.h"
#include "platform/debug/StateDump.h"
#include "platform/scene/SceneLoader.h"
#include "player/Player.h"
#include "support/EngineFixture.h"
#include "world/Tile.h"
#include "world/World.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace qv {
namespace {

class WalkScenario : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        InputManager::blockedUntil = 0.0f;
        RegisterModules();
        InstallSystems(engine());
    }

    void Load(const std::string& name) {
        const auto file =
            std::filesystem::path(__FILE__).parent_path() / "scenes" / (name + ".scene");
        std::ifstream in(file);
        ASSERT_TRUE(in) << file;
        std::stringstream text;
        text << in.rdbuf();
        auto scene = SceneLoader::FromText(engine(), text.str(), name + ".scene", name);
        ASSERT_TRUE(scene) << log_.Texts().back();
        engine().SetActiveScene(std::move(scene));
        Step(); // tiles register
        player_ = Player::instance.get();
        ASSERT_TRUE(player_);
    }
    void Tap(const std::string& cell) {
        const ScriptCommands::Handler* tap = ScriptCommands::Find("tap");
        ASSERT_TRUE(tap);
        std::vector<std::string> args;
        std::istringstream words(cell);
        for (std::string w; words >> w;) {
            args.push_back(w);
        }
        std::string error;
        ASSERT_TRUE((*tap)(args, error)) << error;
    }
    void Settle(float limit = 10.0f) {
        for (float t = 0; t < limit && player_->mover.IsActive(); t += kStep) {
            Step();
        }
    }
    nlohmann::json Dump() const { return StateDump::Build(); }
    Tile* TileNamed(const std::string& name) {
        SceneObject* o = scene().Find(name);
        return o ? o->GetComponent<Tile>() : nullptr;
    }
    // Takes a tile away the way a moving platform does before it moves.
    void Remove(const std::string& name) {
        Tile* t = TileNamed(name);
        ASSERT_TRUE(t) << name;
        t->DeRegister();
        t->gameObject()->SetActive(false);
    }

    Player* player_ = nullptr;
    LogCapture log_;
};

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
