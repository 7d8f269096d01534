#pragma once
// Small level scenes (tests/scenario/scenes) loaded as the game loads them, with the script
// player's tap command, waits for walks to end and the state dump.
#include "app/Modules.h"
#include "input/InputManager.h"
#include "platform/core/Log.h"
#include "platform/debug/DumpJson.h"
#include "platform/debug/ScriptCommands.h"
#include "platform/debug/StateDump.h"
#include "platform/scene/SceneLoader.h"
#include "player/Player.h"
#include "support/GameSceneFixture.h"
#include "world/Tile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace qv::test {

class SceneScenario : public GameSceneTest {
protected:
    void Load(const std::string& name) {
        LoadSceneFile(std::filesystem::path(__FILE__).parent_path() / "scenes", name);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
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
    nlohmann::json Dump() const { return ToJson(StateDump::Build()); }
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
};

} // namespace qv::test
