#pragma once
// A real window with the whole game registered: components, systems and the build list, so a
// test loads levels and templates as the game does.
#include "app/Modules.h"
#include "platform/scene/SceneManager.h"
#include "support/WindowFixture.h"

#include <string>
#include <utility>

namespace qv::test {

class LevelWindowTest : public WindowTest {
protected:
    LevelWindowTest(int width, int height, std::string title)
        : WindowTest(width, height, std::move(title)) {}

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
