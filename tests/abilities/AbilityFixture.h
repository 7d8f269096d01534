#pragma once
// Small level scenes of the abilities (tests/abilities/scenes), loaded as the game loads them,
// with the shipped templates: taps through the script command, keys through injected input.
#include "abilities/PlayerClone.h"
#include "abilities/Teleportanchor.h"
#include "app/Modules.h"
#include "input/InputManager.h"
#include "platform/core/Log.h"
#include "platform/debug/DumpJson.h"
#include "platform/debug/ScriptCommands.h"
#include "platform/debug/StateDump.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "player/Player.h"
#include "support/GameSceneFixture.h"
#include "world/Tile.h"
#include "world/World.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace qv::test {

class AbilityTest : public GameSceneTest {
protected:
    void Load(const std::string& name) {
        LoadSceneFile(std::filesystem::path(__FILE__).parent_path() / "scenes", name);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        Step(2); // tiles register, the clone hides
        player_ = Player::instance.get();
        anchor_ = Teleportanchor::instance.get();
        ASSERT_TRUE(player_);
    }
    // A scene of tests/abilities/scenes when there is one by that name, else the shipped level.
    void LoadLevelOrScene(const std::string& name) {
        if (std::filesystem::exists(std::filesystem::path(__FILE__).parent_path() / "scenes" /
                                    (name + ".scene"))) {
            Load(name);
        } else {
            LoadShipped(name);
        }
    }
    // Loads a shipped level of the build list as the game does.
    void LoadShipped(const std::string& name) {
        ASSERT_TRUE(SceneManager::LoadBuildList());
        ASSERT_TRUE(SceneManager::LoadSceneNow(name));
        Step(2);
        player_ = Player::instance.get();
        anchor_ = Teleportanchor::instance.get();
        ASSERT_TRUE(player_);
    }
    void Tap(GridPos cell) {
        const ScriptCommands::Handler* tap = ScriptCommands::Find("tap");
        ASSERT_TRUE(tap);
        std::string error;
        ASSERT_TRUE(
            (*tap)({std::to_string(cell.x), std::to_string(cell.y), std::to_string(cell.z)}, error))
            << error;
    }
    // A key pressed for one frame, seen by that frame's updates, and released on the next.
    void KeyDown(Key k) {
        Input::BeginFrame();
        Input::InjectKey(k, true);
        Step();
        Input::BeginFrame();
        Input::InjectKey(k, false);
    }
    void Press(Key k) {
        KeyDown(k);
        Step();
        Input::BeginFrame();
    }
    // Frames until nothing moves the player and walking is allowed again.
    void Settle(float limit = 10.0f) {
        for (float t = 0; t < limit; t += kStep) {
            const bool busy = player_->mover.IsActive() || (anchor_ && anchor_->teleporting()) ||
                              !InputManager::MayNavigate();
            if (!busy) {
                return;
            }
            Step();
        }
    }
    void WalkTo(GridPos cell) {
        Tap(cell);
        Settle();
    }
    GridPos Cell() const { return player_->GetCurrentPosition(); }
    Tile* TileNamed(const std::string& name) {
        SceneObject* o = scene().Find(name);
        return o ? o->GetComponent<Tile>() : nullptr;
    }
    // Takes a tile out of the level.
    void Remove(const std::string& name) {
        Tile* t = TileNamed(name);
        ASSERT_TRUE(t) << name;
        t->DeRegister();
        t->gameObject()->SetActive(false);
    }
    nlohmann::json Dump() const { return ToJson(StateDump::Build()); }

    Player* player_ = nullptr;
    Teleportanchor* anchor_ = nullptr;
};

} // namespace qv::test
