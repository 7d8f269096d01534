#pragma once
// A fresh engine with the game's modules and systems installed, and small scene files loaded as
// the game loads a level. For test programs that link the game's runner.
#include "app/Modules.h"
#include "input/InputManager.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"
#include "support/EngineFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace qv::test {

class GameSceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        InputManager::blockedUntil = 0.0f;
        RegisterModules();
        InstallSystems(engine());
    }

    // Loads DIR/NAME.scene and makes it the active scene; fails the test with the log when it
    // does not load.
    void LoadSceneFile(const std::filesystem::path& dir, const std::string& name) {
        const auto file = dir / (name + ".scene");
        std::ifstream in(file);
        ASSERT_TRUE(in) << file;
        std::stringstream text;
        text << in.rdbuf();
        auto scene = SceneLoader::FromText(engine(), text.str(), name + ".scene", name);
        ASSERT_TRUE(scene) << ::testing::PrintToString(log_.Texts());
        engine().SetActiveScene(std::move(scene));
    }

    LogCapture log_;
};

} // namespace qv::test
