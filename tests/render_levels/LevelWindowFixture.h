#pragma once
// A real window with the game's modules, systems and build list, for tests that load levels.
#include "app/Modules.h"
#include "platform/scene/SceneManager.h"
#include "support/WindowFixture.h"

#include <string>

namespace qv::test {

class LevelWindowTest : public WindowTest {
protected:
    explicit LevelWindowTest(std::string title) : WindowTest(960, 540, std::move(title)) {}

    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        RegisterModules();
        InstallSystems(engine());
        ASSERT_TRUE(SceneManager::LoadBuildList());
    }
};

} // namespace qv::test
