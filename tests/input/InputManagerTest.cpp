#include "input/InputManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using Mode = InputManager::InputMode;

class InputManagerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        InputManager::ResetAll();
        scene().CreateObject("InputManager")->AddComponent<InputManager>();
    }
    void TearDown() override {
        InputManager::ResetAll();
        EngineTest::TearDown();
    }
};

TEST_F(InputManagerTest, CreationPushesTheInitialMode) {
    EXPECT_EQ(InputManager::stack(), (std::vector<Mode>{Mode::FULL_INTERACTION}));
    auto* second = scene().CreateObject("Other")->AddComponent<InputManager>();
    (void)second;
    EXPECT_EQ(InputManager::stack().size(), 1u); // a new level's manager starts afresh
}

TEST_F(InputManagerTest, MenuFreezesTimeAndPopRestoresIt) {
    InputManager::PushMode(Mode::MENU);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(InputManager::MayUseTime());
    EXPECT_FALSE(InputManager::MayNavigate());
    EXPECT_TRUE(InputManager::MayUseUI());
    InputManager::PopMode();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(InputManager::MayNavigate());
}

TEST_F(InputManagerTest, SetModeUnderTheMenuReplacesTheMenuEntry) {
    InputManager::SetMode(Mode::NO_PLAYER_MOVEMENT);
    InputManager::PushMode(Mode::MENU);
    InputManager::SetMode(Mode::FULL_INTERACTION);
    EXPECT_EQ(InputManager::stack(),
              (std::vector<Mode>{Mode::NO_PLAYER_MOVEMENT, Mode::FULL_INTERACTION}));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    InputManager::PopMode();
    EXPECT_EQ(InputManager::stack(), (std::vector<Mode>{Mode::NO_PLAYER_MOVEMENT}));
}

TEST_F(InputManagerTest, PoppingTheLastEntryIsRefusedWithoutTouchingTime) {
    LogCapture log;
    Time::SetTimeScale(0.5f);
    InputManager::PopMode();
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"tried to pop last InputMode?!"}));
    EXPECT_EQ(InputManager::stack().size(), 1u);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
}

TEST_F(InputManagerTest, PermissionsPerMode) {
    struct Row {
        Mode mode;
        bool nav, cam, zoom, ui, time;
    };
    const Row rows[] = {
        {Mode::FULL_INTERACTION, true, true, true, true, true},
        {Mode::NO_PLAYER_MOVEMENT, false, true, true, true, true},
        {Mode::UI_ONLY, false, false, true, true, true},
        {Mode::NO_INTERACTION, false, false, false, false, true},
        {Mode::MENU, false, false, false, true, false},
    };
    for (const Row& r : rows) {
        InputManager::SetMode(r.mode);
        const std::string name = InputManager::ModeName(r.mode);
        EXPECT_EQ(InputManager::MayNavigate(), r.nav) << name;
        EXPECT_EQ(InputManager::MayUseCamera(), r.cam) << name;
        EXPECT_EQ(InputManager::MayZoom(), r.zoom) << name;
        EXPECT_EQ(InputManager::MayUseUI(), r.ui) << name;
        EXPECT_EQ(InputManager::MayUseTime(), r.time) << name;
    }
}

TEST_F(InputManagerTest, RealTimeBlockMasksEverythingAndEndsByItself) {
    InputManager::PushMode(Mode::MENU);
    InputManager::PopMode();
    InputManager::BlockAllFor(0.5f);
    Step(10);
    EXPECT_TRUE(InputManager::IsBlocked());
    EXPECT_FALSE(InputManager::MayNavigate());
    EXPECT_FALSE(InputManager::MayUseCamera());
    EXPECT_FALSE(InputManager::MayZoom());
    EXPECT_FALSE(InputManager::MayUseUI());
    EXPECT_TRUE(InputManager::MayUseTime());
    // Real time, so a frozen game clock does not stretch it.
    Time::SetTimeScale(0.0f);
    Step(21);
    EXPECT_FALSE(InputManager::IsBlocked());
    EXPECT_TRUE(InputManager::MayNavigate());
}

TEST_F(InputManagerTest, ALaterBlockReplacesAnEarlierOneEvenIfShorter) {
    InputManager::BlockAllFor(5.0f);
    InputManager::BlockAllFor(0.1f);
    Step(7);
    EXPECT_FALSE(InputManager::IsBlocked());
}

} // namespace
} // namespace qv
